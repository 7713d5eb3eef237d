// Reading a backslash command: a stand-in until the library's command lexer is wired in. It
// takes the unread rest of the line out of the lexer in one piece (source_rest: the masked and
// the real bytes of every source it runs through) and cuts it up with a small parser that
// decides on the masked bytes and copies the real ones. Nothing of the line is left for the SQL
// lexer then, so the command always ends at the end of the line.
#include "command_lexer.h"

#include "source_rest.h"

namespace quillscan::script {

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
    argument_parser(const std::string &scan, const std::string &real, size_t &at)
        : scan_(scan), real_(real), at_(at) {}

    // The rest of the text, blanks at both ends trimmed.
    std::string rest() {
        while (at_ < scan_.size() && is_blank(scan_[at_])) ++at_;
        size_t last = scan_.size();
        while (last > at_ && is_blank(scan_[last - 1])) --last;
        std::string out = real_.substr(at_, last - at_);
        at_ = scan_.size();
        return out;
    }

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
    size_t &at_;               // next byte to read; the command lexer's
};

}  // namespace

command_lexer::command_lexer(quill_scan_context *ctx) : ctx_(ctx) {}

std::string command_lexer::read_name() {
    for (source_rest &rest : take_rest_of_line(ctx_)) {
        scan_ += rest.scan;
        real_ += rest.real;
    }
    quill_scan_finish(ctx_);
    quill_scan_reselect_sql_lexer(ctx_);
    argument_parser parser(scan_, real_, at_);
    return parser.name();
}

std::optional<std::string> command_lexer::read_arg(arg_mode mode, bool drop_semicolon) {
    argument_parser parser(scan_, real_, at_);
    if (mode == arg_mode::whole_line) {
        std::string rest = parser.rest();
        if (rest.empty()) return std::nullopt;
        return rest;
    }
    std::string arg;
    if (!parser.next(arg, open_quote_)) return std::nullopt;
    if (drop_semicolon && !arg.empty() && arg.back() == ';') arg.pop_back();
    return arg;
}

void command_lexer::skip_rest() {
    at_ = scan_.size();
}

command_stop command_lexer::end() {
    at_ = scan_.size();
    return command_stop::line_end;
}

}  // namespace quillscan::script
