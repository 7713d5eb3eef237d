// The lexer's callbacks as the reader answers them: variables from its table in the form each
// reference asks for, and the lexer's warnings turned into diagnostics of the line being read.
#pragma once

#include "quillscan/quillscan.h"

namespace quillscan::script {

class reader;

// The callbacks record every frame's context is made with; its passthrough is the frame.
quill_scan_callbacks lexer_callbacks();

// While one exists on this thread, the lexer's warnings go to this reader. report_error carries
// no context pointer, so the reader doing the scanning is noted for the length of its call.
class warning_scope {
  public:
    explicit warning_scope(reader *owner);
    ~warning_scope();
    warning_scope(const warning_scope &) = delete;
    warning_scope &operator=(const warning_scope &) = delete;

  private:
    reader *previous_;  // restored when this one ends (a callback may run another reader)
};

}  // namespace quillscan::script
