// The matching loop: longest match over the generated full tables, tokens delimited in place,
// no backing up, and the end-of-buffer handling that decides what a NUL byte means.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "buffer_state.h"
#include "dollar_bodies.h"
#include "engine_fatal.h"
#include "engine_storage.h"
#include "rule_dispatch.h"
#include "rule_hooks.h"
#include "rule_tables.h"
#include "stream_input.h"
#include "token_actions.h"

namespace quillscan::engine {

namespace {

using tables::yy_accept;
using tables::yy_ec;
using tables::yy_nxt;
using tables::yy_walk;

constexpr int first_end_of_input_action = 91;
constexpr int nul_data_class = 1;  // the class NUL would have if column 0 did not catch it

static_assert(tables::end_of_buffer_state == 25 && tables::end_of_buffer_action == 90);
static_assert(fast_path::set_count == condition_count);
static_assert(quillscan::rules::action_count <= fast_path::rule_numbers);

// note [runs in one state]: a state that leads to itself (a word, a literal's body, blanks) is
// walked in an inner loop whose steps do not wait for one another's table lookups, and the run
// it walked is remembered: a later match that enters the same state inside that run ends it at
// the same byte, since the bytes have not changed; it is tested as soon as the walk enters the
// state, which spares the step that would find it staying. Matches given back and walked again
// from a little further on (a comment opener before a long operator run, which keeps two bytes)
// so cost the run once, not once per match. The memory is forgotten whenever the bytes may
// change or belong to another buffer.
struct state_run {
    std::ptrdiff_t offset = -1;  // yy_walk row of the state staying over [from, to); -1: none
    const char *from = nullptr;  // the first byte of the run
    const char *to = nullptr;    // the byte that leaves the state
};

// Where a walk stopped.
struct walk_end {
    int state;   // the last state
    int before;  // the one before it: after a NUL into the end-of-buffer state, the bytes' state
};

// Follows transitions from state over the bytes at *scan as far as they go. No end test is
// needed: every NUL leads into the end-of-buffer state, whose row ends the match (note
// [fixed rows] in the table generator). The walk goes through yy_walk, whose entries are row
// offsets (note [walk layout] in the generator), and keeps states as offsets until it stops.
inline walk_end follow(int state_number, char *&scan, state_run &known) {
    constexpr int shift = tables::walk_row_shift;
    std::ptrdiff_t state = std::ptrdiff_t{state_number} << shift;
    std::ptrdiff_t before = state;
    for (;;) {
        const int16_t *row = yy_walk + state;
        const std::ptrdiff_t next = row[yy_ec[static_cast<unsigned char>(*scan)]];
        if (next <= 0) return {static_cast<int>(state >> shift), static_cast<int>(before >> shift)};
        if (next == state) {
            if (state == known.offset && scan >= known.from && scan < known.to) {
                scan = const_cast<char *>(known.to);
                continue;
            }
            char *from = scan;
            do ++scan;
            while (row[yy_ec[static_cast<unsigned char>(*scan)]] == state);
            known = {state, from, scan};
            continue;
        }
        ++scan;
        before = state;
        state = next;
        // Entering the remembered state inside its run: the bytes up to its end keep it.
        if (state == known.offset && scan >= known.from && scan < known.to)
            scan = const_cast<char *>(known.to);
    }
}

void delimit(engine_state *engine, char *token_start, char *scan) {
    engine->token_text = token_start;
    engine->token_length = static_cast<int32_t>(scan - token_start);
    engine->held_byte = *scan;
    *scan = '\0';
    engine->position = scan;
}

void first_run(engine_state *engine) {
    engine->initialized = 1;
    if (engine->in_stream == nullptr) engine->in_stream = stdin;
    if (engine->out_stream == nullptr) engine->out_stream = stdout;
    if (current_buffer(engine) == nullptr) {
        ensure_buffer_stack(engine);
        engine->buffer_stack[engine->stack_top] =
            create_stream_buffer(engine->in_stream, default_stream_capacity, engine);
    }
    load_buffer_state(engine);
}

// The first time a match reaches the end of a new buffer's data: from now on the engine's counts
// are the live ones (note [live copies]).
void start_reading(engine_state *engine, source_buffer *buffer) {
    engine->data_count = buffer->data_count;
    buffer->in_stream = engine->in_stream;
    buffer->status = BUFFER_NORMAL;
}

// What follows a match that ran into a NUL byte (the end-of-buffer state).
struct after_end_of_buffer {
    enum { keep_matching, token_ends, end_of_input } next;
    char *token_start;  // where the token begins (a refill moves it)
    char *scan;         // the scan point
    int state;          // the state at the scan point
};

// state_before_nul is the state of the bytes before the NUL, as the walk left it.
after_end_of_buffer at_end_of_buffer(engine_state *engine, int state_before_nul) {
    char *token_start = engine->token_text;
    int32_t amount = engine->token_length - 1;  // bytes before the NUL
    *engine->position = engine->held_byte;
    source_buffer *buffer = current_buffer(engine);
    if (buffer->status == BUFFER_NEW) start_reading(engine, buffer);
    char *end = buffer->bytes + engine->data_count;
    char *nul = token_start + amount;

    if (nul < end) {
        // A NUL inside the data: it is matched as a byte of the data class of NUL. The walk
        // took every earlier NUL of the token as data too, so its state is the one that
        // running the bytes again would give.
        engine->position = nul;
        int state = state_before_nul;
        int next = yy_nxt[state][nul_data_class];
        if (next > 0) return {after_end_of_buffer::keep_matching, token_start, nul + 1, next};
        return {after_end_of_buffer::token_ends, token_start, nul, state};
    }
    if (nul > end) yy_fatal_error("fatal flex scanner internal error--end of buffer missed");

    if (buffer->refill) {
        // A refill moves the token's bytes to the start of the storage; their state stays.
        switch (refill_buffer(engine, amount)) {
            case refill_outcome::more_data: {
                char *start = engine->token_text;
                engine->position = start + amount;
                return {after_end_of_buffer::keep_matching, start, engine->position,
                        state_before_nul};
            }
            case refill_outcome::last_match:
                token_start = engine->token_text;
                end = token_start + engine->data_count;
                break;
            case refill_outcome::end_of_input:
                engine->position = engine->token_text;
                return {after_end_of_buffer::end_of_input, engine->token_text, engine->token_text,
                        0};
        }
    } else if (amount == 0) {
        // Nothing left where a token would begin; later runs come back here and read nothing.
        engine->position = token_start;
        return {after_end_of_buffer::end_of_input, token_start, token_start, 0};
    }
    // The last token ends at the end marker, in the state the walk reached there; it never
    // continues into another buffer.
    engine->position = end;
    return {after_end_of_buffer::token_ends, token_start, end, state_before_nul};
}

// note [fast path hook]: at every token start the fast path may copy ahead the bytes that only
// the copying rules would take (note [copied runs] in the generator), into the waiting run, and
// the walk starts after them. It stays out of stream buffers, whose data a refill may still
// extend, and out of runs whose echoes the tests want one by one.
struct copy_ahead {
    bool on;                               // the engine's setting, for this buffer
    const char *begin;                     // the start of the current buffer's data
    char *end;                             // its end
    fast_path::stop_memory memory;         // the last stop found
    const fast_path::run_finder *finders;  // the engine's run finders, by condition

    void reset(engine_state *engine, const source_buffer *buffer) {
        const fast_path::settings &fast = storage_of(engine)->fast;
        on = QUILLSCAN_FAST_PATH && fast.on && buffer != nullptr && !buffer->refill &&
             quillscan::rules::coalesce_echoes;
        begin = buffer != nullptr ? buffer->bytes : nullptr;
        end = buffer != nullptr ? buffer->bytes + engine->data_count : nullptr;
        memory = {};
        finders = fast.finders;
    }

    // note [copied to the end]: a run copied up to the end of the data leaves only the end
    // marker, where the walk would meet the end of the buffer with nothing before it: from
    // returns nullptr and the loop runs the end of input at once, leaving the engine as that
    // walk would (the token is the marker, its held byte the one after it).
    int end_of_data(engine_state *engine, source_buffer *buffer) {
        if (buffer->status == BUFFER_NEW) start_reading(engine, buffer);
        engine->token_text = end;
        engine->token_length = 1;
        engine->held_byte = end[1];
        engine->position = end;
        return first_end_of_input_action + current_condition(engine);
    }

    // Where the walk of a token starting at from begins, after the bytes copied ahead; nullptr
    // when they reach the end of the data (note [copied to the end]).
    char *from(engine_state *engine, echo_run &run, char *start) {
#if QUILLSCAN_FAST_PATH
        if (!on) return start;
        // Where stops are dense, tokens change the condition every few bytes: its set is
        // looked up at once, with no test, and a token that starts at a stop costs one test;
        // one where a run might pass it goes out of line.
        const int32_t start_state = engine->start_state;
        const auto condition = static_cast<uint32_t>(start_state - 1) >> 1;
        const fast_path::stop_set &set = fast_path::stop_sets[condition];
        if (const std::uint8_t first = set.scan[static_cast<unsigned char>(*start)]) {
            if (first == fast_path::stops_always) return start;
            return from_passable_stop(engine, run, start, set, condition);
        }
        if (set.mode == fast_path::copy_mode::none) return start;
        auto *ctx = static_cast<quill_scan_context *>(engine->extra);
        if (set.needs_text && set.text_first[static_cast<unsigned char>(*start)] &&
            quillscan::rules::query_length(ctx, run) == 0)
            return start;
        // Words of a statement watched for a function body are looked at one by one.
        if (set.needs_unwatched && ctx->body_watch != 0) return start;
        char *to =
            fast_path::copied_run_end(set, storage_of(engine)->fast.counting[condition],
                                      start_state, start, begin, end, memory, ctx->paren_level);
        if (to > start) quillscan::rules::append(ctx, run, start, static_cast<int>(to - start));
        // A run that stops where a run may pass goes on: over a statement's comment or string,
        // or a body's pairs and walked tokens.
        if (set.opens[static_cast<unsigned char>(*to)])
            return set.mode == fast_path::copy_mode::up_to_boundary
                       ? from_opener(engine, run, to, set, condition)
                       : from_passable_stop(engine, run, to, set, condition);
        return to != end ? to : nullptr;
#else
        (void)engine;
        (void)run;
        return start;
#endif
    }

#if QUILLSCAN_FAST_PATH
    // from, for a token at a stop that a run may pass: in an up_to_stop condition one that
    // begins pairs (nested openers, doubled quotes, where they come back to back) or whose
    // tokens are walked; in a statement an opener. Out of line, as such stops are rare.
    [[gnu::noinline]] char *from_passable_stop(engine_state *engine, echo_run &run, char *start,
                                               const fast_path::stop_set &set, uint32_t condition) {
        if (set.mode != fast_path::copy_mode::up_to_stop)
            return from_opener(engine, run, start, set, condition);
        auto *ctx = static_cast<quill_scan_context *>(engine->extra);
        if (set.needs_text || (set.needs_unwatched && ctx->body_watch != 0)) return start;
        if (!fast_path::passes_or_walks(set, start, end, ctx->comment_level)) return start;
        char *to = body_run_end(set, condition, start, ctx->comment_level, ctx);
        if (to > start) quillscan::rules::append(ctx, run, start, static_cast<int>(to - start));
        return to != end ? to : nullptr;
    }

    // Where the runs of body (a comment, a literal, a dollar quote) from the stop byte at stop,
    // with nesting levels open, leave the rest to the tables: as copied_body_run_end, and over
    // each walked stop's token that the fast path applies (note [copied runs] in the
    // generator).
    [[gnu::always_inline]] char *body_run_end(const fast_path::stop_set &set, int body,
                                              const char *stop, int &nesting,
                                              const quill_scan_context *ctx) {
        const int inside = 2 * body + 1;
        if (fast_path::searchable(set, ctx->dollar_tag)) return tag_run_end(body, stop, ctx);
        for (;;) {
            stop = fast_path::copied_body_run_end(set, finders[body], inside, stop, begin, end,
                                                  memory, nesting);
            if (!set.walked[static_cast<unsigned char>(*stop)]) break;
            const char *after = walked_token_end(inside, stop, ctx);
            if (after == stop) break;
            // Walked tokens may come close together (escapes); copied_body_run_end passes a
            // lone stop found before the finder's.
            stop = fast_path::near_stop(set, finders[body], after, end, begin);
        }
        return const_cast<char *>(stop);
    }

    // body_run_end, for a body that only its opening delimiter closes: every stop byte begins a
    // token, so the run goes on up to the delimiter, whose token the tables take.
    [[gnu::noinline]] char *tag_run_end(int body, const char *stop, const quill_scan_context *ctx) {
        stop = fast_path::closing_delimiter(ctx, stop, end, begin);
        memory = {2 * body + 1, stop, stop};
        return const_cast<char *>(stop);
    }

    // The first stop of a body's runs from from, where its opener ends, with the memory set as
    // a run there sets it.
    [[gnu::always_inline]] char *first_stop(const fast_path::stop_set &set, int body,
                                            const char *from) {
        const char *stop = set.scan[static_cast<unsigned char>(*from)]
                               ? from
                               : finders[body](set, from, end, begin);
        memory = {2 * body + 1, stop, stop};
        return const_cast<char *>(stop);
    }

    // from, for a token of a statement at an opener that the fast path passes: a comment or a
    // plain string is copied as its own rules would copy it, and one that closes before the end
    // of the data is passed over with the statement's runs after it, up to the first stop that
    // the tables must take; one that does not leaves the engine inside it, at its runs' stop.
    [[gnu::noinline]] char *from_opener(engine_state *engine, echo_run &run, char *start,
                                        const fast_path::stop_set &set, uint32_t condition) {
        auto *ctx = static_cast<quill_scan_context *>(engine->extra);
        if (set.needs_text && set.text_first[static_cast<unsigned char>(*start)] &&
            quillscan::rules::query_length(ctx, run) == 0)
            return start;
        if (set.needs_unwatched && ctx->body_watch != 0) return start;
        char *to = start;
        for (;;) {
            // Each body's code stands apart: a comment's closer is a pair, a literal's is matched.
            const std::uint8_t pair = fast_path::pair_at(set, to);
            if (pair == fast_path::pair_entering) {
                const int body = set.entered;
                const fast_path::stop_set &comment = fast_path::stop_sets[body];
                int nesting = 0;
                // An empty or short comment's first stop is mostly its closer.
                to = first_stop(comment, body, to + 2);
                bool closed = fast_path::pair_at(comment, to) == fast_path::pair_closing;
                if (!closed) {
                    to = body_run_end(comment, body, to, nesting, ctx);
                    closed = fast_path::pair_at(comment, to) == fast_path::pair_closing;
                }
                if (!closed) {
                    // As the opener and the comment's runs leave it.
                    ctx->comment_level = nesting;
                    engine->start_state = 2 * body + 1;
                    break;
                }
                // What the opener and the outermost closer leave.
                ctx->comment_level = 0;
                to += 2;
                continue;
            }
            // A cast's colons are copied; a national string's letter goes before its string.
            if (pair == fast_path::pair_copied) {
                to += 2;
                continue;
            }
            if (pair == fast_path::pair_national) {
                ++to;
                continue;
            }
            if (pair >= fast_path::pair_string) {
                // A quote, or a prefix letter and a quote (e', b', x').
                const bool plain = pair == fast_path::pair_string;
                const int body = plain ? set.strings[ctx->standard_strings ? 1 : 0]
                                       : set.prefixed[pair - fast_path::pair_escape];
                const fast_path::stop_set &literal = fast_path::stop_sets[body];
                int nesting = 0;
                // A short literal's first stop is mostly its closer, which no run passes (a run
                // that stops short of where it could leaves the rest to the tables, which is
                // always sound), and mostly one before a byte that ends its token.
                to = first_stop(literal, body, to + (plain ? 1 : 2));
                if (!fast_path::closes_alone(literal, to)) {
                    if (fast_path::passes_or_walks(literal, to, end, 0))
                        to = body_run_end(literal, body, to, nesting, ctx);
                    if (!fast_path::closes_alone(literal, to) &&
                        match_at(2 * body + 1, to).effect != fast_path::effect_closes_literal) {
                        engine->start_state = 2 * body + 1;
                        break;
                    }
                }
                // The closer keeps its quote; the statement goes on after it, where the next
                // literal often follows a blank or a comma.
                ++to;
                if (to != end) to = fast_path::opener_after_gap(set, to);
                continue;
            }
            if (to == end) break;
            // Between literals and comments runs are short (a statement's finder passes no
            // stop, so the first one is its own).
            const fast_path::run_finder find = finders[condition];
            const auto near_first = [find](const fast_path::stop_set &s, const char *from,
                                           const char *to_end, const char *floor) {
                return fast_path::near_stop(s, find, from, to_end, floor);
            };
            char *next = fast_path::copied_run_end(set, near_first, engine->start_state, to, begin,
                                                   end, memory, ctx->paren_level);
            if (next == to) break;
            to = next;
        }
        if (to > start) quillscan::rules::append(ctx, run, start, static_cast<int>(to - start));
        return to != end ? to : nullptr;
    }

    // A token that the tables match, and what the fast path does with its rule.
    struct match {
        const char *end;
        std::uint8_t effect;  // 0 where the match meets a NUL byte inside the data, which the
                              // tables take
    };

    // The token that the tables match at at from the start state start_state. A token that
    // runs into the end marker ends there, in the state before it, as the tables end the last
    // token of a buffer over memory.
    match match_at(int start_state, const char *at) const {
        constexpr int shift = tables::walk_row_shift;
        const char *start = at;
        std::ptrdiff_t state = std::ptrdiff_t{start_state} << shift;
        std::ptrdiff_t before = state;
        for (;;) {
            const std::ptrdiff_t next = yy_walk[state + yy_ec[static_cast<unsigned char>(*at)]];
            if (next <= 0) break;
            before = state;
            state = next;
            ++at;
        }
        int last = static_cast<int>(state >> shift);
        if (last == tables::end_of_buffer_state) {
            const char *nul = at - 1;
            if (nul != end || nul == start) return {start, 0};
            last = static_cast<int>(before >> shift);
            at = nul;
        }
        return {at, fast_path::rule_effects[yy_accept[last]]};
    }

    // Where the next token starts after the token at at, a walked stop's, when the fast path
    // copies it: after it, or before the last byte of a dollar quote's foreign delimiter; at
    // itself when the tables must take it.
    const char *walked_token_end(int start_state, const char *at,
                                 const quill_scan_context *ctx) const {
        const match token = match_at(start_state, at);
        switch (token.effect) {
            case fast_path::effect_copies:
                return token.end;
            case fast_path::effect_dollar_delimiter:
                return quillscan::rules::closes_dollar_quote(ctx, at,
                                                             static_cast<int>(token.end - at))
                           ? at
                           : token.end - 1;
            default:
                return at;
        }
    }
#endif
};

}  // namespace

}  // namespace quillscan::engine

extern "C" int quill_yylex(void *semantic_value, engine_state *engine) {
    using namespace quillscan::engine;
    engine->semantic_value = semantic_value;
    if (!engine->initialized) first_run(engine);
    engine->start_state = 2 * quillscan::rules::entry_condition(engine) + 1;
    echo_run run;     // echoed bytes not yet appended; the actions append them before returning
    state_run known;  // note [runs in one state]
    const source_buffer *buffer = current_buffer(engine);  // changed only by actions
    copy_ahead ahead;                                      // note [fast path hook]
    ahead.reset(engine, buffer);

    for (;;) {
        *engine->position = engine->held_byte;
        char *token_start = ahead.from(engine, run, engine->position);
        char *scan = token_start;
        int state = engine->start_state;
        int action;
        for (;;) {
            if (scan == nullptr) [[unlikely]] {  // note [copied to the end]
                action = ahead.end_of_data(engine, const_cast<source_buffer *>(buffer));
                // Most runs end here, at the end of the line itself.
                if (quillscan::rules::end_of_line(static_cast<quill_scan_context *>(engine->extra),
                                                  engine, run))
                    return LEX_END_OF_INPUT;
                break;
            }
            walk_end walked = follow(state, scan, known);
            state = walked.state;
            action = yy_accept[state];
            char *token_end = scan;
            if (action == quillscan::tables::end_of_buffer_action) {
                char *nul = scan - 1;
                // The engine's count is the current buffer's, also while the buffer is new:
                // making a buffer current copies it (note [live copies]).
                if (!buffer->refill && nul > token_start &&
                    nul == buffer->bytes + engine->data_count) {
                    // The common end: the last token of a buffer over memory, which ends at
                    // the end marker in the state the walk reached there; what
                    // at_end_of_buffer would do, without its other cases.
                    if (buffer->status == BUFFER_NEW)
                        start_reading(engine, const_cast<source_buffer *>(buffer));
                    state = walked.before;
                    action = yy_accept[state];
                    token_end = nul;
                } else {
                    delimit(engine, token_start, scan);
                    // A refill may move the bytes that wait to be appended, and the runs
                    // walked.
                    if (buffer->refill) {
                        quillscan::rules::flush(engine, run);
                        known = {};
                    }
                    after_end_of_buffer eob = at_end_of_buffer(engine, walked.before);
                    if (eob.next == after_end_of_buffer::end_of_input) {
                        action = first_end_of_input_action + current_condition(engine);
                        break;
                    }
                    token_start = eob.token_start;
                    scan = eob.scan;
                    state = eob.state;
                    if (eob.next == after_end_of_buffer::keep_matching) continue;
                    action = yy_accept[state];
                    delimit(engine, token_start, scan);
                    break;
                }
            }
            // A token that is only echoed, or whose action acts on its bounds, is run where it
            // lies and the next match begins at once (note [actions on bounds]); after the last
            // token of a buffer it meets the end marker, or matches the bytes given back.
            if (char *next =
                    quillscan::rules::run_in_place(engine, action, run, token_start, token_end)) {
                token_start = scan = ahead.from(engine, run, next);
                state = engine->start_state;
                continue;
            }
            delimit(engine, token_start, token_end);
            break;
        }

        // The dispatcher's switch ends the process for 89 (jammed) and for numbers that are no
        // action, so the loop does not test them first.
        int result = quillscan::rules::dispatch(engine, action, run);
        if (result != action_continues) return result;
        if (const source_buffer *now = current_buffer(engine); now != buffer) {
            buffer = now;
            known = {};
            ahead.reset(engine, buffer);
        }
    }
}
