// Reading a backslash command with the library's command lexer, and where it lies in the line.
#include "command_reader.h"

#include <cstdlib>

namespace quillsplit {

namespace {

// The commands whose argument is the rest of the line, as typed.
bool takes_whole_line(std::string_view name) {
    for (std::string_view whole : {"!", "copy", "h", "help", "sf", "sv", "ef", "ev", "sf+", "sv+"})
        if (name == whole) return true;
    return false;
}

std::string take(command_text text) {
    std::string copy(text.bytes, text.length);
    std::free(text.bytes);
    return copy;
}

}  // namespace

backslash_command read_backslash_command(quill_scan_context *ctx, std::string_view line) {
    backslash_command command;
    const bool from_value = ctx->expansion_stack != nullptr;
    const int after_backslash = quill_scan_line_offset(ctx);
    command.start = from_value ? after_backslash : after_backslash - 1;
    command.name = take(quill_command_read_name(ctx));
    int last_byte = quill_scan_line_offset(ctx);
    const command_arg_mode mode = takes_whole_line(command.name) ? ARG_WHOLE_LINE : ARG_NORMAL;
    for (;;) {
        command_text arg = quill_command_read_arg(ctx, mode, false, nullptr);
        if (arg.bytes == nullptr) break;
        command.open_quote = command.open_quote || quill_command_quote_left_open(ctx);
        command.args.push_back(take(arg));
        last_byte = quill_scan_line_offset(ctx);
    }
    // "\\" belongs to the command it ends; the blanks before another command do not.
    if (quill_command_end(ctx) == COMMAND_END_DOUBLE_SLASH) last_byte = quill_scan_line_offset(ctx);
    command.end = last_byte > command.start ? last_byte : command.start;
    if (from_value) {
        command.text = "\\" + command.name;
        for (const std::string &arg : command.args) command.text += " " + arg;
    } else {
        command.text.assign(line.substr(static_cast<size_t>(command.start),
                                        static_cast<size_t>(command.end - command.start)));
    }
    return command;
}

}  // namespace quillsplit
