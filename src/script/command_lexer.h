// The reader's view of the command lexer (quillscan_command.h): after the SQL lexer stopped at
// a backslash, the command's name and arguments are read from the same context, then the SQL
// lexer goes on where the command ended; the text comes back as std::string.
#pragma once

#include <optional>
#include <string>

#include "quillscan/quillscan_command.h"
#include "quillscan/quillscan_shared.h"

namespace quillscan::script {

class command_lexer {
  public:
    explicit command_lexer(quill_scan_context *ctx) : ctx_(ctx) {}
    // The name just after the backslash outcome ("" when there is none).
    std::string read_name();
    // The next argument; nothing when the command has no more.
    std::optional<std::string> read_arg(command_arg_mode mode, bool drop_semicolon = false);
    // Reads and drops what arguments are left, without evaluation.
    void skip_rest() { quill_command_skip_rest(ctx_); }
    // Ends the command and hands the line back to the SQL lexer.
    command_end end() { return quill_command_end(ctx_); }
    // True once an argument was read with an unterminated quote.
    bool open_quote() const { return open_quote_; }

  private:
    quill_scan_context *ctx_;  // the context the SQL lexer stopped in
    bool open_quote_ = false;  // see open_quote()
};

}  // namespace quillscan::script
