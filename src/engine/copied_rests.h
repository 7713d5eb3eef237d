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

// The end of the data when a run on buffer, the current one, in condition (one for which
// rest_may_be_copied holds), would copy every byte from the position up to it and then meet the
// end of input (note [copied to the end] in the loop); otherwise nullptr. That is the loop's own
// first step, taken as it takes it: the first run's set-up is done, the fast path is on for the
// buffer, the first byte is no stop, and the condition's run finder meets none before the end;
// in a dollar quote, the delimiter stands nowhere before it.
// The held byte is written back first, as every run begins.
inline char *copied_rest_end(engine_state *engine, source_buffer *buffer, int condition) {
#if QUILLSCAN_FAST_PATH
    const fast_path::stop_set &set = fast_path::stop_sets[condition];
    const fast_path::settings &fast = storage_of(engine)->fast;
    if (!fast.on || !engine->initialized || buffer->refill != 0 || !rules::coalesce_echoes)
        return nullptr;
    char *start = engine->position;
    *start = engine->held_byte;
    char *end = buffer->bytes + engine->data_count;
    if (!set.scan[static_cast<unsigned char>(*start)] &&
        fast.finders[condition](set, start, end, buffer->bytes) == end)
        return end;
    // In a dollar quote the run goes on up to the delimiter, past every dollar before it.
    const auto *ctx = static_cast<const quill_scan_context *>(engine->extra);
    if (fast_path::searchable(set, ctx->dollar_tag) &&
        fast_path::closing_delimiter(ctx, start, end, buffer->bytes) == end)
        return end;
    return nullptr;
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
