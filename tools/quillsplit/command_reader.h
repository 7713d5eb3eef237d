// Our command reader: the name and arguments of a backslash command, read with the library's
// command lexer from the same scan context once the SQL lexer has stopped at the backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quillscan/quillscan_command.h"
#include "quillscan/quillscan_shared.h"

namespace quillsplit {

struct backslash_command {
    std::string name;               // the bytes after the backslash, up to a blank or backslash
    std::vector<std::string> args;  // after substitution and quote processing
    std::string text;               // as typed, backslash included (see read_backslash_command)
    int start = 0;                  // offset in the line of the backslash
    int end = 0;                    // offset in the line one past the command's last byte
    bool open_quote = false;        // an argument was left inside an open quote (warned)
};

// Reads the command after the backslash at which the last quill_scan stopped, and ends it: the
// SQL lexer is reselected and scans on where the command ended, on the same line (after "\\",
// at the next command's backslash, or at the line's end). line is the line set up.
//
// \copy and \! (and \h, \sf, \sv, \ef, \ev) take the rest of the line as one argument, as
// typed; every other command's arguments are read in normal mode. A command that comes from a
// variable's value has no bytes of its own in the line: its start is just past the reference
// and its text is the backslash, the name and the arguments as read.
backslash_command read_backslash_command(quill_scan_context *ctx, std::string_view line);

}  // namespace quillsplit
