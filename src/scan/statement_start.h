// Where the statement in the query begins in the caller's line: noted at the first append of a
// scan call that found the query empty.
#pragma once

#include "quillscan/quillscan_shared.h"

namespace quillscan::scan {

// note [statement start]: a scan call that finds the query empty sets start_pending, and the
// first append of that call (emit, or a quoted reference's value) notes where its bytes lie in
// the line and clears the flag, so every later append costs one test of it. A byte of a
// variable's value is noted at the reference in the line (reference_offset, kept when a
// reference in the line is pushed). Outside scan calls the flag is clear, so a command lexer's
// appends note nothing.
inline void note_statement_start(quill_scan_context *ctx, const char *text) {
    ctx->start_pending = false;
    ctx->last_start_offset = ctx->expansion_stack != nullptr
                                 ? ctx->reference_offset
                                 : static_cast<int>(text - ctx->line_scan_text);
}

}  // namespace quillscan::scan
