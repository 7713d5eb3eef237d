// Our command reader: the name and arguments of a backslash command, read from the same scan
// context once the lexer has stopped at the backslash. It is not part of the lexer; it uses
// only the library's public and shared interfaces.
#pragma once

#include <string>
#include <vector>

#include "quillscan/quillscan_shared.h"

namespace quillsplit {

struct backslash_command {
    std::string name;               // the bytes after the backslash, up to the first blank
    std::vector<std::string> args;  // the arguments, quotes resolved
    std::string text;               // as typed: the backslash and the rest of the line
    bool open_quote = false;        // a quoted argument was not closed by the end of the line
};

// Reads the command after the backslash at which the last quill_scan stopped. A command runs
// to the end of the line: through the rest of any variable value being expanded (a value may
// hold a backslash command) and the rest of the line below it. On return the line is finished
// and the SQL lexer reselected, so the caller sets up the next line.
//
// Arguments are separated by blanks. In single quotes a blank is kept, '' is a quote, and \n
// \t \b \r \f, \ and one to three octal digits, \x and one or two hex digits stand for that
// byte; a backslash before any other character keeps that character. Text in double quotes is
// kept with its quotes (an identifier). Adjacent pieces make one argument: a'b c'd is "ab cd".
// The structure is read from the lexer's scan text, where the trail bytes of multibyte
// characters are masked, so a trail byte that looks like a quote or backslash stays a byte of
// its character.
backslash_command read_backslash_command(quill_scan_context *ctx);

}  // namespace quillsplit
