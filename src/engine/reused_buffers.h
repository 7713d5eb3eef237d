// Buffer records that their owner keeps from one region to the next (the scan layer's line
// buffer), so that a new line costs no allocation of its record.
#pragma once

#include <cstddef>

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// Describes size bytes at base, the two end markers included, in record as quill_yy_scan_buffer
// describes them in a new one, and makes it current. The region must be one that
// quill_yy_scan_buffer accepts; the caller has checked it.
void rescan_buffer(source_buffer *record, char *base, std::size_t size, engine_state *engine);

// Takes buffer off the stack as quill_yy_delete_buffer does; the record stays its owner's.
void detach_buffer(source_buffer *buffer, engine_state *engine);

}  // namespace quillscan::engine
