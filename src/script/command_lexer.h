// The reader's view of the command lexer: after the SQL lexer stopped at a backslash, the
// command's name and arguments are read from the same context, then the SQL lexer goes on
// where the command ended.
#pragma once

#include <optional>
#include <string>

#include "quillscan/quillscan_shared.h"

namespace quillscan::script {

// How the next argument is read.
enum class arg_mode {
    normal,      // blanks separate; quotes, escapes and variables processed
    identifier,  // as normal, then unquoted letters lowered and double quotes removed
    whole_line,  // the rest of the line as typed, trimmed
    file_pipe,   // a file name as in normal mode, or '|' and the rest of the line
    no_eval,     // read without substitution and without any callback
};

// Where the command's arguments ended.
enum class command_stop {
    line_end,      // the end of the line
    backslash,     // an unquoted backslash: the next command starts there
    double_slash,  // "\\": the rest of the line is SQL
};

class command_lexer {
  public:
    explicit command_lexer(quill_scan_context *ctx);
    // The name just after the backslash outcome ("" when there is none).
    std::string read_name();
    // The next argument; nothing when the command has no more.
    std::optional<std::string> read_arg(arg_mode mode, bool drop_semicolon = false);
    // Reads and drops what arguments are left, without evaluation.
    void skip_rest();
    // Ends the command and hands the line back to the SQL lexer.
    command_stop end();
    // The command as typed, backslash included, once it has ended.
    std::string typed() const { return "\\" + real_; }
    // True once an argument was read with an unterminated quote.
    bool open_quote() const { return open_quote_; }

  private:
    quill_scan_context *ctx_;  // the context the SQL lexer stopped in
    std::string scan_;         // the rest of the line, masked
    std::string real_;         // the same bytes as written
    size_t at_ = 0;            // next byte of the rest to read
    bool open_quote_ = false;  // see open_quote()
};

}  // namespace quillscan::script
