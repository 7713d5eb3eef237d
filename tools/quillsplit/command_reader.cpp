// Reading a backslash command.
//
// Design: a terminal's command lexer is a second set of rules run on the same context. Our
// commands need far less, a name and blank-separated, possibly quoted arguments up to the end
// of the line, so the reader takes the unread rest of the line out of the lexer in one piece
// (source_rest: the masked and the real bytes of every source it runs through, popping each
// variable value on the way) and cuts it up with a small parser that decides on the masked
// bytes and copies the real ones. Nothing of the line is left for the SQL lexer then, so the
// reader finishes the line: the SQL lexer resumes at the next line's set-up, reselected, as
// every caller of a command lexer must do before scanning SQL again.
#include "command_reader.h"

#include "source_rest.h"

namespace quillsplit {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

int octal_digit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks the command text: scan holds the masked bytes that decide the structure, real the
// bytes that go into the arguments. Both have the same length.
class argument_parser {
  public:
    argument_parser(const std::string &scan, const std::string &real) : scan_(scan), real_(real) {}

    std::string name() {
        std::string out;
        while (at_ < scan_.size() && !is_blank(scan_[at_])) out += real_[at_++];
        return out;
    }

    // The next argument, or false at the end of the text.
    bool next(std::string &arg, bool &open_quote) {
        while (at_ < scan_.size() && is_blank(scan_[at_])) ++at_;
        if (at_ == scan_.size()) return false;
        arg.clear();
        while (at_ < scan_.size() && !is_blank(scan_[at_])) {
            if (scan_[at_] == '\'') {
                if (!single_quoted(arg)) open_quote = true;
            } else if (scan_[at_] == '"') {
                if (!double_quoted(arg)) open_quote = true;
            } else {
                arg += real_[at_++];
            }
        }
        return true;
    }

  private:
    // From an opening quote through its closing quote; false when the text ends first.
    bool single_quoted(std::string &arg) {
        ++at_;
        while (at_ < scan_.size()) {
            char c = scan_[at_];
            if (c == '\'') {
                if (at_ + 1 < scan_.size() && scan_[at_ + 1] == '\'') {
                    arg += '\'';
                    at_ += 2;
                    continue;
                }
                ++at_;
                return true;
            }
            if (c == '\\' && at_ + 1 < scan_.size()) {
                ++at_;
                escape(arg);
                continue;
            }
            arg += real_[at_++];
        }
        return false;
    }

    // The escape after a backslash inside single quotes; at_ is on the byte after it.
    void escape(std::string &arg) {
        char c = scan_[at_];
        switch (c) {
            case 'n':
                arg += '\n';
                ++at_;
                return;
            case 't':
                arg += '\t';
                ++at_;
                return;
            case 'b':
                arg += '\b';
                ++at_;
                return;
            case 'r':
                arg += '\r';
                ++at_;
                return;
            case 'f':
                arg += '\f';
                ++at_;
                return;
        }
        if (octal_digit(c) >= 0) {
            int value = 0;
            for (int k = 0; k < 3 && at_ < scan_.size() && octal_digit(scan_[at_]) >= 0; ++k)
                value = value * 8 + octal_digit(scan_[at_++]);
            arg += static_cast<char>(value & 0xFF);
            return;
        }
        if (c == 'x' && at_ + 1 < scan_.size() && hex_digit(scan_[at_ + 1]) >= 0) {
            ++at_;
            int value = 0;
            for (int k = 0; k < 2 && at_ < scan_.size() && hex_digit(scan_[at_]) >= 0; ++k)
                value = value * 16 + hex_digit(scan_[at_++]);
            arg += static_cast<char>(value);
            return;
        }
        // Any other character stands for itself; a multibyte character's trail bytes follow
        // as ordinary bytes.
        arg += real_[at_++];
    }

    bool double_quoted(std::string &arg) {
        arg += real_[at_++];
        while (at_ < scan_.size()) {
            char c = scan_[at_];
            arg += real_[at_++];
            if (c != '"') continue;
            if (at_ < scan_.size() && scan_[at_] == '"') {
                arg += real_[at_++];
                continue;
            }
            return true;
        }
        return false;
    }

    const std::string &scan_;  // masked bytes: structure
    const std::string &real_;  // real bytes: content
    size_t at_ = 0;            // next byte to read
};

}  // namespace

backslash_command read_backslash_command(quill_scan_context *ctx) {
    std::string scan;
    std::string real;
    for (source_rest &rest : take_rest_of_line(ctx)) {
        scan += rest.scan;
        real += rest.real;
    }
    quill_scan_finish(ctx);
    quill_scan_reselect_sql_lexer(ctx);

    backslash_command command;
    command.text = "\\" + real;
    argument_parser parser(scan, real);
    command.name = parser.name();
    std::string arg;
    while (parser.next(arg, command.open_quote)) command.args.push_back(arg);
    return command;
}

}  // namespace quillsplit
