// The fast path in front of the table engine: at a token start it copies ahead, in one append,
// the bytes before the next one at which anything but copying may happen (note [copied runs]
// in tools/tablegen/stop_sets.h), and leaves the table engine the bytes that matter.
#pragma once

#include <type_traits>

#include "quillscan/quillscan_engine.h"
#include "stop_scan.h"
#include "stop_set.h"

namespace quillscan::fast_path {

// What an engine keeps for its fast path.
struct settings {
    bool on;                              // off: the table engine alone, as tests compare
    run_finder finders[set_count];        // each condition's run finder, for the best scanner here
    counting_finder counting[set_count];  // ... and its counting form
};

// The settings of an engine on this processor.
inline settings best_settings() {
    const scanner best = best_scanner();
    settings made{true, {}, {}};
    for (int condition = 0; condition < set_count; ++condition) {
        made.finders[condition] = choose_run_finder(stop_sets[condition], best);
        made.counting[condition] = choose_counting_finder(stop_sets[condition], best);
    }
    return made;
}

// The last stop found in a run of the matching loop, and where its run was cut: a token that
// starts before the stop, in the same condition and buffer, has no stop byte before it either,
// and no boundary byte from the cut on. The loop forgets it whenever the buffer changes.
struct stop_memory {
    int condition = -1;          // the condition whose stop set found it; -1: none
    const char *stop = nullptr;  // the stop byte, or the end of the data
    const char *cut = nullptr;   // where the run before it was cut
};

// Whether the pair at the stop byte at stop, with nesting levels open, is passed over (note
// [copied runs] in the generator): a pair that closes a nesting is passed only while nested, as
// its rule leaves the condition at none.
inline bool passes_pair(const stop_set &set, const char *stop, int nesting) {
    const std::uint8_t pair = pair_at(set, stop);
    return pair != 0 && (pair != pair_closing || nesting > 0);
}

// Whether a run in an up_to_stop condition passes the stop byte at stop, one that begins pairs:
// as a pair, or as a lone stop before the byte after it.
inline bool passes_in_body(const stop_set &set, const char *stop, const char *end, int nesting) {
    return passes_pair(set, stop, nesting) || passes_alone(set, stop, end);
}

// Whether a run in an up_to_stop condition goes on from the stop byte at stop: it passes the
// stop, or walks its token.
inline bool passes_or_walks(const stop_set &set, const char *stop, const char *end, int nesting) {
    return passes_in_body(set, stop, end, nesting) || set.walked[static_cast<unsigned char>(*stop)];
}

// The next stop byte from from that find finds, or one before it that find would pass (a lone
// stop), or end: where stops come close together (between literals, after an escape) the few
// bytes after from are looked at one by one first, which saves a scan.
inline const char *near_stop(const stop_set &set, run_finder find, const char *from,
                             const char *end, const char *floor) {
    const char *limit = end - from > 8 ? from + 8 : end;
    while (from < limit && !set.scan[static_cast<unsigned char>(*from)]) ++from;
    return from < limit ? from : find(set, from, end, floor);
}

// In an up_to_boundary condition, the opener one or two bytes after from, before end, when
// the bytes before it are boundary bytes and no stops (", '" between literals): a run from from
// is cut there; else from. The two bytes after from are data or end markers.
inline char *opener_after_gap(const stop_set &set, char *from) {
    const auto gap = [&set](char c) {
        return set.boundary[static_cast<unsigned char>(c)] &&
               !set.scan[static_cast<unsigned char>(c)];
    };
    const auto opener = [&set](char c) {
        return set.scan[static_cast<unsigned char>(c)] && set.opens[static_cast<unsigned char>(c)];
    };
    if (!gap(from[0])) return from;
    if (opener(from[1])) return from + 1;
    if (gap(from[1]) && opener(from[2])) return from + 2;
    return from;
}

// Where a run in an up_to_stop condition (a comment, a literal, a body) from the stop byte at
// stop, one that such a run passes, must leave the rest to the table engine: the nesting is
// counted in nesting as the rules count it, and the memory is set as copied_run_end sets it.
// There pairs come back to back (nested openers, doubled quotes), so the byte after each is
// looked at before a scan.
inline char *copied_body_run_end(const stop_set &set, run_finder find, int condition,
                                 const char *stop, const char *floor, char *end,
                                 stop_memory &memory, int &nesting_level) {
    // The depth is kept here while the run goes on, and stored once.
    int nesting = nesting_level;
    for (;;) {
        const auto at = static_cast<unsigned char>(*stop);
        if (set.scan[at] != stops_sometimes) break;
        const char *after = stop + 1;
        // A byte begins pairs before some bytes and is alone before others, never both at
        // once; pairs are looked at first, as they come back to back.
        if (const std::uint8_t pair = pair_at(set, stop)) {
            if (pair == pair_opening) {
                ++nesting;
            } else if (pair == pair_closing) {
                // The outermost closer leaves the condition.
                if (nesting <= 0) break;
                --nesting;
            }
            ++after;
        } else if (!passes_alone(set, stop, end)) {
            break;
        }
        stop = set.scan[static_cast<unsigned char>(*after)] ? after : find(set, after, end, floor);
    }
    nesting_level = nesting;
    memory = {condition, stop, stop};
    return const_cast<char *>(stop);
}

// Where the table engine must take over from a token that starts at from in condition, floor
// and end being the start and the end of the data; from itself when nothing can be copied
// ahead. The parentheses passed over on the way are counted in parens, as their rules would
// count them; a stop byte that is a copied token of its own before the byte after it (a dot
// before a name) is passed over when the run is copied up to it. Either way the next token
// starts after it, so the memory and the cut only ever look at the bytes after the last one.
// find is the condition's run finder, its counting form (which passes the parentheses
// itself), or a stand-in that finds what the run finder finds.
template <class Find>
inline char *copied_run_end(const stop_set &set, Find find, int condition, char *from,
                            const char *floor, char *end, stop_memory &memory, int &parens) {
    if (memory.condition == condition && memory.stop >= from)
        return const_cast<char *>(memory.cut > from ? memory.cut : from);
    const char *after = from;  // where the last token before the stop may start, at the earliest
    for (;;) {
        const char *stop;
        if constexpr (std::is_same_v<Find, counting_finder>) {
            // The counting finder has passed the counted stops before this one.
            const counted_stop found = find(set, after, end, floor, parens);
            stop = found.stop;
            after = found.after;
        } else {
            stop = find(set, after, end, floor);
            // The end marker is a NUL, which is never counted.
            if (const std::uint8_t counted = set.counted[static_cast<unsigned char>(*stop)]) {
                count_parenthesis(counted, parens);
                after = stop + 1;
                continue;
            }
        }
        const auto at = static_cast<unsigned char>(*stop);
        const char *cut = stop;
        if (set.mode == copy_mode::up_to_boundary && stop < end) {
            if (!set.clean[at]) {
                while (cut > after && !set.boundary[static_cast<unsigned char>(cut[-1])]) --cut;
                // One token from the cut to the stop that cannot run into it (a word before a
                // dot).
                if (cut < stop && set.single_first[static_cast<unsigned char>(*cut)] &&
                    set.single_clean[at])
                    cut = stop;
            }
            if (cut == stop && passes_alone(set, stop, end)) {
                after = stop + 1;
                continue;
            }
        }
        memory = {condition, stop, cut};
        return const_cast<char *>(cut);
    }
}

}  // namespace quillscan::fast_path
