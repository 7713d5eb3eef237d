// A buffer over memory whose rest, from the position to the end of the data, the fast path
// copies in one run: what a run of the matching loop does there and leaves behind, for a caller
// that can then skip the run (a line inside a comment, a literal or a body).
#pragma once

#include "action_support.h"
#include "dollar_bodies.h"
#include "engine_storage.h"
#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// Whether a run in condition may copy up to the end of the data at all: the condition copies
// up to its stops with nothing to wait for (a comment, a literal, a body; not a statement).
inline bool rest_may_be_copied(int condition) {
#if QUILLSCAN_FAST_PATH
    const fast_path::stop_set &set = fast_path::stop_sets[condition];
    return set.mode == fast_path::copy_mode::up_to_stop && !set.needs_text && !set.needs_unwatched;
#else
    (void)condition;
    return false;
#endif
}

#if QUILLSCAN_FAST_PATH
// Where a run in condition (one for which rest_may_be_copied holds) from start, a token start in
// the text that begins at floor, stops copying before end, or end: at its first stop, unless
// the first byte is one or the condition's run finder meets one before end; in a dollar quote,
// at the delimiter, past every dollar before it. Reads no byte outside [floor, end).
inline const char *copied_run_stop(const quill_scan_context *ctx, int condition, const char *start,
                                   const char *end, const char *floor) {
    const fast_path::stop_set &set = fast_path::stop_sets[condition];
    const char *stop = start;
    if (!set.scan[static_cast<unsigned char>(*start)]) {
        stop = storage_of(ctx->engine)->fast.finders[condition](set, start, end, floor);
        if (stop == end) return end;
    }
    if (fast_path::searchable(set, ctx->dollar_tag))
        return fast_path::closing_delimiter(ctx, start, end, floor);
    return stop;
}

// Whether the engine copies ahead at all: the fast path is on, the first run's set-up is done,
// and echoes are coalesced.
inline bool copies_ahead(engine_state *engine) {
    return storage_of(engine)->fast.on && engine->initialized && rules::coalesce_echoes;
}
#endif

// The end of the data when a run on buffer, the current one, in condition (one for which
// rest_may_be_copied holds), would copy every byte from the position up to it and then meet the
// end of input (note [copied to the end] in the loop); otherwise nullptr. That is the loop's own
// first step, taken as it takes it: the first run's set-up is done, the fast path is on for the
// buffer, and the run copies up to the end (copied_run_stop).
// The held byte is written back first, as every run begins.
inline char *copied_rest_end(engine_state *engine, source_buffer *buffer, int condition) {
#if QUILLSCAN_FAST_PATH
    if (!copies_ahead(engine) || buffer->refill != 0) return nullptr;
    char *start = engine->position;
    *start = engine->held_byte;
    char *end = buffer->bytes + engine->data_count;
    const auto *ctx = static_cast<const quill_scan_context *>(engine->extra);
    return copied_run_stop(ctx, condition, start, end, buffer->bytes) == end ? end : nullptr;
#else
    (void)engine;
    (void)buffer;
    (void)condition;
    return nullptr;
#endif
}

// Leaves the engine as that run does when it reaches its end-of-input action: the first marker
// delimited as a one-byte token, the position on it, and a new buffer marked as read, with the
// counts taken from it. The copied bytes are the caller's to append.
inline void copy_rest(engine_state *engine, source_buffer *buffer, int condition, char *end,
                      void *semantic_value) {
    engine->semantic_value = semantic_value;
    engine->start_state = 2 * condition + 1;
    if (buffer->status == BUFFER_NEW) {
        engine->data_count = buffer->data_count;
        buffer->in_stream = engine->in_stream;
        buffer->status = BUFFER_NORMAL;
    }
    engine->token_text = end;
    engine->token_length = 1;
    engine->held_byte = end[1];
    engine->position = end;
}

}  // namespace quillscan::engine
