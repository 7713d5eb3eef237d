// The engine's view of its current buffer: which buffer is current, and the two transfers that
// keep the engine's live copies (position, data_count, held byte) in step with that buffer.
#pragma once

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// note [live copies]: while a buffer is current, the engine's position and data_count are the
// live values and the buffer's own fields may be stale; they are written back only when another
// buffer replaces it. Writing held_byte back at position is always harmless: it restores the
// byte that the NUL after a token displaced, or rewrites the byte that is there.

inline source_buffer *current_buffer(const engine_state *engine) {
    return engine->buffer_stack != nullptr ? engine->buffer_stack[engine->stack_top] : nullptr;
}

inline void load_buffer_state(engine_state *engine) {
    source_buffer *buffer = current_buffer(engine);
    engine->data_count = buffer->data_count;
    engine->token_text = engine->position = buffer->position;
    engine->in_stream = buffer->in_stream;
    engine->held_byte = *engine->position;
}

inline void save_buffer_state(engine_state *engine) {
    source_buffer *buffer = current_buffer(engine);
    *engine->position = engine->held_byte;
    buffer->position = engine->position;
    buffer->data_count = engine->data_count;
}

// Makes sure the buffer stack exists and has a free slot above the top.
void ensure_buffer_stack(engine_state *engine);

// Makes buffer current exactly as quill_yy_switch_to_buffer does. The cases a line meets on
// every scan call (the buffer already current, or filling the slot its finish emptied) are
// taken here without the call; they are the ones in which the switch would neither grow the
// stack nor save another buffer's state.
inline void make_current(source_buffer *buffer, engine_state *engine) {
    if (engine->buffer_stack != nullptr && engine->stack_top + 1 < engine->stack_capacity) {
        source_buffer *&slot = engine->buffer_stack[engine->stack_top];
        if (slot == buffer) return;
        if (slot == nullptr && buffer != nullptr) {
            slot = buffer;
            load_buffer_state(engine);
            return;
        }
    }
    quill_yy_switch_to_buffer(buffer, engine);
}

}  // namespace quillscan::engine
