// A buffer over memory whose data is used up: what a run of the matching loop finds there and
// leaves behind, for a caller that can then skip the run (a line's last scan call).
#pragma once

#include <cstdint>

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// Whether a run on buffer, the current one, would meet nothing but its end markers: the first
// run's set-up is done, the buffer does not refill, and the position is at the end of the data
// (the buffer's own count while it is new, as the loop takes it then) with the markers in place.
// The held byte is tested first: before any other byte it is that byte, and so rarely a NUL.
inline bool used_up(const engine_state *engine, const source_buffer *buffer) {
    if (engine->held_byte != '\0' || !engine->initialized || buffer->refill != 0) return false;
    const int32_t count = buffer->status == BUFFER_NEW ? buffer->data_count : engine->data_count;
    const char *at = engine->position;
    return at == buffer->bytes + count && at[1] == '\0';
}

// Leaves the engine as such a run in condition does when it reaches its end-of-input action:
// the held byte written back (as every run begins), the first marker delimited as a one-byte
// token, the position back on it, and a new buffer marked as read, with the counts taken from
// it.
inline void meet_end(engine_state *engine, source_buffer *buffer, int condition,
                     void *semantic_value) {
    char *at = engine->position;
    const bool is_new = buffer->status == BUFFER_NEW;
    *at = '\0';
    engine->semantic_value = semantic_value;
    engine->start_state = 2 * condition + 1;
    engine->token_text = at;
    engine->token_length = 1;
    engine->held_byte = '\0';
    if (is_new) {
        engine->data_count = buffer->data_count;
        buffer->in_stream = engine->in_stream;
        buffer->status = BUFFER_NORMAL;
    }
}

}  // namespace quillscan::engine
