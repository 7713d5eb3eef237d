// What the lexer has not read yet of the current line: the rest of each variable value being
// expanded, and the rest of the line under them. Taking it out serves the backslash command
// (which runs to the end of the line) and a COPY ... FROM STDIN in mid-line (whose data comes
// from the next lines, before the rest of this one is scanned).
#pragma once

#include <string>
#include <vector>

#include "quillscan/quillscan_shared.h"

namespace quillscan::script {

// The unread bytes of one source.
struct source_rest {
    std::string scan;  // as the lexer sees them: continuation bytes masked (unsafe encodings)
    std::string real;  // the same bytes as written
    std::string variable_name;  // the expanded variable; empty for the line
    bool named = false;         // false for the line and for an expansion pushed without a name
};

// Takes the rest of every source, the top expansion first and the line last, popping each
// expansion. Afterwards the line's own buffer is current and holds nothing the caller needs:
// the caller finishes the line (quill_scan_finish) before it scans again.
std::vector<source_rest> take_rest_of_line(quill_scan_context *ctx);

// A line taken out of the lexer to be scanned on later.
struct suspended_line {
    std::string line;                  // the rest of the line; stays alive while it is set up
    std::vector<source_rest> pending;  // the expansions above it, top first
};

// Sets the suspended line up again and pushes its expansions back, bottom first, so scanning
// goes on exactly where it stopped: in the rest of the innermost value, under the same names
// (so a recursive reference is still refused), then in the text below each.
void resume_line(quill_scan_context *ctx, const suspended_line &suspended, int encoding,
                 bool standard_strings);

}  // namespace quillscan::script
