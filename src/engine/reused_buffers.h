// Buffer records that their owner keeps from one region to the next (the scan layer's line
// buffer), so that a new line costs no allocation of its record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "buffer_state.h"
#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// A buffer over size bytes at base, two end markers included, not yet read.
inline void describe_memory(source_buffer *buffer, char *base, std::size_t size) {
    buffer->in_stream = nullptr;
    buffer->bytes = buffer->position = base;
    buffer->capacity = buffer->data_count = static_cast<int32_t>(size - 2);
    buffer->owns_bytes = 0;
    buffer->interactive = 0;
    buffer->at_line_start = 1;
    buffer->lineno = 1;
    buffer->column = 0;
    buffer->refill = 0;
    buffer->status = BUFFER_NEW;
}

// Describes size bytes at base, the two end markers included, in record as quill_yy_scan_buffer
// describes them in a new one, and makes it current. The region must be one that
// quill_yy_scan_buffer accepts; the caller has checked it. Inline, as a line's set-up runs it
// once per line.
inline void rescan_buffer(source_buffer *record, char *base, std::size_t size,
                          engine_state *engine) {
    describe_memory(record, base, size);
    make_current(record, engine);
}

// Takes buffer off the stack as quill_yy_delete_buffer does; the record stays its owner's.
inline void detach_buffer(source_buffer *buffer, engine_state *engine) {
    if (buffer == current_buffer(engine)) engine->buffer_stack[engine->stack_top] = nullptr;
}

}  // namespace quillscan::engine
