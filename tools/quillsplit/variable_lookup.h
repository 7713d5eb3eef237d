// The lexer's callbacks: variable values in the form each reference asks for, and the
// lexer's warnings sent to standard error with the place in the script.
#pragma once

#include "diagnostics.h"
#include "quillscan/quillscan_shared.h"
#include "variable_table.h"

namespace quillsplit {

// What the lookup needs; handed to the lexer as the callback context.
struct lookup_context {
    const quill_scan_context *scan;   // whose output a substitute is appended to
    const variable_table *variables;  // the script's variables; outlives the context
    int encoding;                     // client encoding the quoted forms must be valid in
    const input_position *where;      // for the refusal message; updated by the splitter
};

// The callbacks record for quill_scan_create; callback context: a lookup_context.
const quill_scan_callbacks &lexer_callbacks();

// While one exists, the lexer's warnings name this position. report_error carries no context
// pointer, so the position it reports is kept here for the duration of the scanning.
class warning_position {
  public:
    explicit warning_position(const input_position *where);
    ~warning_position();
    warning_position(const warning_position &) = delete;
    warning_position &operator=(const warning_position &) = delete;

  private:
    const input_position *previous_;  // restored when this one ends
};

}  // namespace quillsplit
