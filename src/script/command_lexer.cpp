// The command lexer's text taken into strings; its buffers are released at once.
#include "command_lexer.h"

#include <cstdlib>

namespace quillscan::script {

namespace {

std::string take(command_text text) {
    std::string copy(text.bytes, text.length);
    std::free(text.bytes);
    return copy;
}

}  // namespace

std::string command_lexer::read_name() {
    return take(quill_command_read_name(ctx_));
}

std::optional<std::string> command_lexer::read_arg(command_arg_mode mode, bool drop_semicolon) {
    command_text arg = quill_command_read_arg(ctx_, mode, drop_semicolon, nullptr);
    if (arg.bytes == nullptr) return std::nullopt;
    if (mode != ARG_NO_EVAL && quill_command_quote_left_open(ctx_)) open_quote_ = true;
    return take(arg);
}

}  // namespace quillscan::script
