// The command line of quillsplit: what to read, how to write it, and the lexer's settings.
#pragma once

#include <string>
#include <vector>

#include "kxsupport/kxsupport.h"

namespace quillsplit {

enum class output_format {
    text,  // each statement as the lexer produced it, followed by an empty line
    json,  // JSON Lines: one object per statement, backslash command and data block
    nul,   // each statement followed by a NUL byte, for xargs -0
};

struct variable_assignment {
    std::string name;   // a valid variable name
    std::string value;  // any bytes
};

struct options {
    output_format format = output_format::text;  // --format
    int encoding = CW_ENC_UTF8;                  // --encoding, numbered as by cw_encoding_id
    bool standard_strings = true;                // --standard-strings
    bool check = false;           // --check: fail an input that ends inside a construct or an \if
    bool follow_includes = true;  // --no-includes turns it off: \i and \ir only reported
    bool sql_bodies = true;       // --sql-bodies: BEGIN ATOMIC ... END keeps its semicolons
    bool keep_line_comments = true;              // --line-comments keep|drop
    std::vector<variable_assignment> variables;  // -v/--set, in command-line order
    std::vector<std::string> inputs;  // files; "-" is standard input; none: standard input
    bool help = false;                // --help
    bool version = false;             // --version
};

struct parse_result {
    options parsed;     // valid when error is empty
    std::string error;  // one line naming the problem, or empty
};

parse_result parse_command_line(int argc, const char *const *argv);

const char *help_text();
const char *version_text();

}  // namespace quillsplit
