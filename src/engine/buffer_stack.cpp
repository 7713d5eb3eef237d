// The buffer stack: push a buffer above the current one, and pop back to the one below.
#include "buffer_state.h"
#include "quillscan/quillscan_engine.h"

using namespace quillscan::engine;

extern "C" void quill_yypush_buffer_state(source_buffer *buffer, engine_state *engine) {
    if (buffer == nullptr) return;
    ensure_buffer_stack(engine);
    // With no buffer current the empty slot is filled in place, as a switch would; the depth
    // rises only above a buffer that is there.
    if (current_buffer(engine) != nullptr) {
        save_buffer_state(engine);
        ++engine->stack_top;
    }
    engine->buffer_stack[engine->stack_top] = buffer;
    load_buffer_state(engine);
}

extern "C" void quill_yypop_buffer_state(engine_state *engine) {
    source_buffer *buffer = current_buffer(engine);
    if (buffer == nullptr) return;
    quill_yy_delete_buffer(buffer, engine);  // empties the current slot
    if (engine->stack_top > 0) --engine->stack_top;
    // The buffer below resumes where it was left when the popped one was pushed.
    if (current_buffer(engine) != nullptr) load_buffer_state(engine);
}
