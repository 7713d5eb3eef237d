// The two shapes of message the tool writes to standard error. Each is written with one call,
// so that messages stay whole when standard error is shared with other processes.
#include "diagnostics.h"

#include <cstdio>
#include <string>

namespace quillsplit {

namespace {

void write_line(std::string text) {
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void report_error(std::string_view message) {
    std::string text = "quillsplit: ";
    text += message;
    write_line(std::move(text));
}

void report_at(const input_position &where, std::string_view message) {
    std::string text(where.file);
    text += ':';
    text += std::to_string(where.line);
    text += ": ";
    text += message;
    write_line(std::move(text));
}

}  // namespace quillsplit
