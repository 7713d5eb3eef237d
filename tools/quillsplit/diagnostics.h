// Messages on standard error: usage and input errors of the tool, and messages about a place
// in a script (FILE:LINE: ...), each one line.
#pragma once

#include <string_view>

namespace quillsplit {

// A place in a script.
struct input_position {
    std::string_view file;  // display name: the path as given, or <stdin>
    long line = 0;          // 1-based line number
};

// "quillsplit: MESSAGE" for errors about the command line, files and output.
void report_error(std::string_view message);

// "FILE:LINE: MESSAGE" for what a script does.
void report_at(const input_position &where, std::string_view message);

}  // namespace quillsplit
