// Runs a pattern tree as a function from the set of offsets where it may start to the set of
// offsets where it may end. Repetition iterates that function; nothing is compiled or cached.
#include "reference_matcher.h"

#include <bit>

namespace quillscan::tablegen::testing {

namespace {

using offsets = std::uint64_t;

// Bit i stands for the position before byte i, so a text of n bytes needs bits 0 to n. Callers
// must pass at most 63 bytes, or the shift for the last byte would leave the 64-bit set.
offsets advance(const pattern_node &node, std::string_view text, offsets starts) {
    switch (node.type) {
        case pattern_node::kind::empty:
            return starts;
        case pattern_node::kind::bytes: {
            offsets ends = 0;
            for (std::size_t i = 0; i < text.size(); ++i)
                if ((starts >> i & 1) != 0 && node.set[static_cast<unsigned char>(text[i])])
                    ends |= offsets{1} << (i + 1);
            return ends;
        }
        case pattern_node::kind::sequence:
            // Each child starts where the one before it could end, so a sequence without children
            // leaves `starts` as it is.
            for (const pattern_node &child : node.children) starts = advance(child, text, starts);
            return starts;
        case pattern_node::kind::choice: {
            offsets ends = 0;
            for (const pattern_node &child : node.children) ends |= advance(child, text, starts);
            return ends;
        }
        case pattern_node::kind::repeat: {
            const pattern_node &child = node.children.front();
            offsets current = starts;
            for (int i = 0; i < node.min; ++i) current = advance(child, text, current);
            offsets ends = current;
            if (node.max == unbounded) {
                // Only offsets not yet in `ends` are tried again, so the loop ends even when the
                // child matches the empty text. For a* over "aab", `ends` grows from 0b1 to 0b11
                // to 0b111, then nothing is fresh.
                for (offsets fresh = current; fresh != 0; ends |= fresh)
                    fresh = advance(child, text, fresh) & ~ends;
            } else {
                for (int i = node.min; i < node.max; ++i) {
                    current = advance(child, text, current);
                    ends |= current;
                }
            }
            return ends;
        }
    }
    return 0;
}

}  // namespace

std::uint64_t match_lengths(const pattern_node &pattern, std::string_view text) {
    return advance(pattern, text.substr(0, longest_reference_text), 1);
}

bool matches_whole(const pattern_node &pattern, std::string_view text) {
    // The size is tested first because match_lengths cuts longer texts, and a shift by 64 or more
    // is undefined.
    return text.size() <= longest_reference_text &&
           (match_lengths(pattern, text) >> text.size() & 1);
}

reference_match longest_match(std::span<const parsed_rule> rules, int condition,
                              std::string_view text) {
    reference_match best{0, 0};
    for (const parsed_rule &rule : rules) {
        if (!(rule.conditions & QS_IN(condition))) continue;
        const offsets lengths = match_lengths(rule.pattern, text);
        if (lengths == 0) continue;
        // The highest set bit is the longest match: 0b1011 has width 4, so length 3.
        const int length = std::bit_width(lengths) - 1;
        // Testing for rule 0 lets a first match of length 0 count. Ties go to the lower number,
        // whatever order the rules come in.
        if (best.rule == 0 || length > best.length ||
            (length == best.length && rule.number < best.rule))
            best = {length, rule.number};
    }
    return best;
}

}  // namespace quillscan::tablegen::testing
