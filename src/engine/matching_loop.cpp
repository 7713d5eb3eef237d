// The matching loop: longest match over the generated full tables, tokens delimited in place,
// no backing up, and the end-of-buffer handling that decides what a NUL byte means.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "buffer_state.h"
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
        // looked up at once, with no test, and a token that starts at a stop costs one test,
        // two where a run inside a comment, a literal or a body might pass it.
        const int32_t start_state = engine->start_state;
        const auto condition = static_cast<uint32_t>(start_state - 1) >> 1;
        const fast_path::stop_set &set = fast_path::stop_sets[condition];
        if (const std::uint8_t first = set.scan[static_cast<unsigned char>(*start)]) {
            if (first == fast_path::stops_always ||
                !fast_path::passes_in_body(
                    set, start, end,
                    static_cast<const quill_scan_context *>(engine->extra)->comment_level))
                return start;
            return from_passable_stop(engine, run, start, set, condition);
        }
        if (set.mode == fast_path::copy_mode::none) return start;
        auto *ctx = static_cast<quill_scan_context *>(engine->extra);
        if (set.needs_text && set.text_first[static_cast<unsigned char>(*start)] &&
            quillscan::rules::query_length(ctx, run) == 0)
            return start;
        // Words of a statement watched for a function body are looked at one by one.
        if (set.needs_unwatched && ctx->body_watch != 0) return start;
        char *to = fast_path::copied_run_end(set, finders[condition], start_state, start, begin,
                                             end, memory, ctx->paren_level);
        if (to > start) quillscan::rules::append(ctx, run, start, static_cast<int>(to - start));
        // A statement's run that stops at a comment opener goes on over the comment.
        if (set.scan[static_cast<unsigned char>(*to)] == fast_path::stops_sometimes &&
            set.mode == fast_path::copy_mode::up_to_boundary)
            return from_comment(engine, run, to, set, condition);
        return to != end ? to : nullptr;
#else
        (void)engine;
        (void)run;
        return start;
#endif
    }

#if QUILLSCAN_FAST_PATH
    // from, for a token at a stop that a run in an up_to_stop condition passes (nested openers,
    // doubled quotes, where they come back to back): out of line, as such stops are rare.
    [[gnu::noinline]] char *from_passable_stop(engine_state *engine, echo_run &run, char *start,
                                               const fast_path::stop_set &set, uint32_t condition) {
        if (set.mode != fast_path::copy_mode::up_to_stop)
            return from_comment(engine, run, start, set, condition);
        auto *ctx = static_cast<quill_scan_context *>(engine->extra);
        if (set.needs_text || (set.needs_unwatched && ctx->body_watch != 0)) return start;
        if (memory.condition == engine->start_state && memory.stop >= start) return start;
        char *to = fast_path::copied_body_run_end(set, finders[condition], engine->start_state,
                                                  start, begin, end, memory, ctx->comment_level);
        if (to > start) quillscan::rules::append(ctx, run, start, static_cast<int>(to - start));
        return to != end ? to : nullptr;
    }

    // from, for a token of a statement at a comment opener: a comment is copied as the
    // comment's rules would copy it, and one that closes before the end of the data is passed
    // over with the statement's runs after it, up to the first stop that the tables must
    // take; one that does not leaves the engine inside it, at its runs' stop.
    [[gnu::noinline]] char *from_comment(engine_state *engine, echo_run &run, char *start,
                                         const fast_path::stop_set &set, uint32_t condition) {
        const fast_path::stop_set &comment = fast_path::stop_sets[set.entered];
        auto *ctx = static_cast<quill_scan_context *>(engine->extra);
        if (set.needs_text && set.text_first[static_cast<unsigned char>(*start)] &&
            quillscan::rules::query_length(ctx, run) == 0)
            return start;
        if (set.needs_unwatched && ctx->body_watch != 0) return start;
        char *to = start;
        for (;;) {
            if (fast_path::pair_at(set, to, end) == fast_path::pair_entering) {
                const int inside = 2 * set.entered + 1;
                const fast_path::comment_end ended = fast_path::comment_run_end(
                    comment, finders[set.entered], inside, to + 2, begin, end, memory);
                to = const_cast<char *>(ended.stop);
                if (!ended.closed) {
                    // As the opener and the comment's runs leave it.
                    ctx->comment_level = ended.nesting;
                    engine->start_state = inside;
                    break;
                }
                // What the opener and the outermost closer leave.
                ctx->comment_level = 0;
                to += 2;
                continue;
            }
            if (to == end || set.scan[static_cast<unsigned char>(*to)]) break;
            char *next = fast_path::copied_run_end(set, finders[condition], engine->start_state, to,
                                                   begin, end, memory, ctx->paren_level);
            if (next == to) break;
            to = next;
        }
        if (to > start) quillscan::rules::append(ctx, run, start, static_cast<int>(to - start));
        return to != end ? to : nullptr;
    }
#endif
};

}  // namespace

}  // namespace quillscan::engine

extern "C" int quill_yylex(void *semantic_value, engine_state *engine) {
    using namespace quillscan::engine;
    engine->semantic_value = semantic_value;
    if (!engine->initialized) first_run(engine);
    engine->start_state = 2 * entry_condition(engine) + 1;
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
