// Lines that one scan each would copy whole, appended without being set up: inside a comment, a
// literal or a body that goes on past them, a caller that sets up each line, scans it once and
// finishes it pays per line for a copy, the engine's entry and the finish; here, for any number
// of such lines, one search for a stop and one append.
#pragma once

#include <cstddef>

#include "quillscan/quillscan.h"

namespace quillscan::scan {

// With no line set up and text in encoding: the bytes from text on, up to length, that one scan
// would copy whole, each line of them set up alone (in encoding) and scanned once: the bytes
// before the first that may stop a run in the current condition. Every whole line before that
// point may be appended with append_copied_lines. In an encoding that masks, the bytes end with
// the last whole line before the first byte from 0x80 on. 0 when no line may be copied so: a
// query that holds no statement yet, a condition that is not a comment's, a literal's or a
// body's, the fast path off.
std::size_t copyable_length(quill_scan_context *ctx, KXExpBuffer query_buf, const char *text,
                            std::size_t length, int encoding);

// Appends text, lines joined by their line feeds within what copyable_length allowed, to
// query_buf, where a line feed already joins it to what comes before; leaves the context as
// setting up, scanning and finishing each line with standard_strings would leave it, and sets
// *cont as the last scan would (OUTCOME_INCOMPLETE is what each would answer).
void append_copied_lines(quill_scan_context *ctx, KXExpBuffer query_buf, const char *text,
                         std::size_t length, int encoding, bool standard_strings,
                         continuation_kind *cont);

}  // namespace quillscan::scan
