// A terminal's side of the command lexer for tests: reads every command of a line in one mode,
// as a terminal would between scans, and keeps what the SQL lexer collected around them.
#pragma once

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "quillscan/quillscan_command.h"
#include "variables/variable_fixture.h"

namespace quillscan::testing {

struct read_command {
    std::string name;
    std::vector<std::string> args;
    command_end end = COMMAND_END_LINE;
    bool operator==(const read_command &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const read_command &c) {
    out << "\\" << c.name << " [";
    for (const std::string &a : c.args) out << "<" << a << ">";
    return out << "] end " << c.end;
}

struct read_line_result {
    std::vector<read_command> commands;
    std::vector<std::vector<command_arg_quoting>> quoting;  // [command][argument]
    std::string sql;                                        // the query buffer at the end
};

inline std::string take_text(command_text text) {
    std::string copy = text.bytes != nullptr ? std::string(text.bytes, text.length) : "";
    std::free(text.bytes);
    return copy;
}

// Scans the line; each backslash outcome reads a command's name and all its arguments in mode.
inline read_line_result read_line(lexer &lx, std::string_view line,
                                  command_arg_mode mode = ARG_NORMAL, bool drop_semicolon = false,
                                  int encoding = CW_ENC_UTF8) {
    read_line_result result;
    lx.setup(line, encoding);
    for (std::size_t guard = 0; guard <= line.size() + 1; ++guard) {
        const scan_step step = lx.scan();
        if (step.outcome == OUTCOME_SEMICOLON) continue;
        if (step.outcome != OUTCOME_BACKSLASH) break;
        read_command command;
        command.name = take_text(quill_command_read_name(lx.ctx));
        std::vector<command_arg_quoting> quoting;
        for (;;) {
            command_arg_quoting how = ARG_UNQUOTED;
            command_text arg = quill_command_read_arg(lx.ctx, mode, drop_semicolon, &how);
            if (arg.bytes == nullptr) break;
            command.args.push_back(take_text(arg));
            quoting.push_back(how);
        }
        command.end = quill_command_end(lx.ctx);
        result.commands.push_back(command);
        result.quoting.push_back(quoting);
    }
    result.sql = lx.text();
    lx.finish();
    return result;
}

}  // namespace quillscan::testing
