// Buffers over caller memory, switching between buffers, deleting them, and the buffer stack.
#include <cstdint>
#include <cstdlib>

#include "buffer_state.h"
#include "engine_fatal.h"
#include "quillscan/quillscan_engine.h"
#include "reused_buffers.h"

namespace quillscan::engine {

namespace {

constexpr std::size_t stack_growth = 8;

}  // namespace

void ensure_buffer_stack(engine_state *engine) {
    if (engine->buffer_stack == nullptr) {
        engine->buffer_stack =
            static_cast<source_buffer **>(std::calloc(1, sizeof(source_buffer *)));
        if (engine->buffer_stack == nullptr)
            yy_fatal_error("out of dynamic memory in yyensure_buffer_stack()");
        engine->stack_capacity = 1;
        engine->stack_top = 0;
        return;
    }
    if (engine->stack_top + 1 < engine->stack_capacity) return;
    std::size_t capacity = engine->stack_capacity + stack_growth;
    auto *grown = static_cast<source_buffer **>(
        std::realloc(engine->buffer_stack, capacity * sizeof(source_buffer *)));
    if (grown == nullptr) yy_fatal_error("out of dynamic memory in yyensure_buffer_stack()");
    for (std::size_t slot = engine->stack_capacity; slot < capacity; ++slot) grown[slot] = nullptr;
    engine->buffer_stack = grown;
    engine->stack_capacity = capacity;
}

}  // namespace quillscan::engine

using namespace quillscan::engine;

extern "C" source_buffer *quill_yy_scan_buffer(char *base, size_t size, engine_state *engine) {
    if (size < 2 || base[size - 2] != '\0' || base[size - 1] != '\0') return nullptr;
    // The counts are 32-bit; a larger region cannot be described, so it is refused like one
    // without end markers rather than silently truncated.
    if (size - 2 > static_cast<size_t>(INT32_MAX)) return nullptr;
    auto *buffer = static_cast<source_buffer *>(std::malloc(sizeof(source_buffer)));
    if (buffer == nullptr) yy_fatal_error("out of dynamic memory in yy_scan_buffer()");
    describe_memory(buffer, base, size);
    quill_yy_switch_to_buffer(buffer, engine);
    return buffer;
}

extern "C" void quill_yy_switch_to_buffer(source_buffer *buffer, engine_state *engine) {
    ensure_buffer_stack(engine);
    source_buffer *current = current_buffer(engine);
    if (buffer == current) return;  // keeps the resume point and the NUL after the last token
    if (buffer == nullptr) return;  // nothing to load; the current buffer stays
    if (current != nullptr) save_buffer_state(engine);
    engine->buffer_stack[engine->stack_top] = buffer;
    load_buffer_state(engine);
}

extern "C" void quill_yy_delete_buffer(source_buffer *buffer, engine_state *engine) {
    if (buffer == nullptr) return;
    // The engine's position still points into this storage; a buffer must be made current
    // again before the loop next runs.
    detach_buffer(buffer, engine);
    if (buffer->owns_bytes) std::free(buffer->bytes);
    std::free(buffer);
}
