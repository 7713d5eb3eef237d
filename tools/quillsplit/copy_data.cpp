// Recognising COPY ... FROM STDIN. Only the statement's head is read, word by word: COPY, the
// table name, an optional column list, FROM and STDIN, with blanks and block comments between.
// In that head no literal can stand, so quoted identifiers and comments are all there is to
// skip, and STDIN inside a literal or comment later in the statement is never mistaken for it.
#include "copy_data.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace quillsplit {

namespace {

bool word_byte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

class head_reader {
  public:
    explicit head_reader(std::string_view text) : text_(text) {}

    // Skips blanks and (nested) block comments; line comments never reach the query buffer.
    void skip_gaps() {
        for (;;) {
            while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
                ++at_;
            if (text_.substr(at_, 2) != "/*") return;
            int depth = 0;
            while (at_ < text_.size()) {
                if (text_.substr(at_, 2) == "/*") {
                    ++depth;
                    at_ += 2;
                } else if (text_.substr(at_, 2) == "*/") {
                    at_ += 2;
                    if (--depth == 0) break;
                } else {
                    ++at_;
                }
            }
        }
    }

    // The keyword, in any case, as a whole word.
    bool keyword(std::string_view word) {
        skip_gaps();
        if (text_.size() - at_ < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k) {
            if (std::tolower(static_cast<unsigned char>(text_[at_ + k])) != word[k]) return false;
        }
        size_t end = at_ + word.size();
        if (end < text_.size() && word_byte(static_cast<unsigned char>(text_[end]))) return false;
        at_ = end;
        return true;
    }

    // A plain or quoted (also U&"...") identifier.
    bool identifier() {
        skip_gaps();
        if (at_ < text_.size() && (text_[at_] == 'u' || text_[at_] == 'U') &&
            text_.substr(at_ + 1, 2) == "&\"")
            at_ += 2;
        if (at_ < text_.size() && text_[at_] == '"') {
            for (++at_; at_ < text_.size(); ++at_) {
                if (text_[at_] != '"') continue;
                if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                    ++at_;
                    continue;
                }
                ++at_;
                return true;
            }
            return false;
        }
        size_t start = at_;
        while (at_ < text_.size() && word_byte(static_cast<unsigned char>(text_[at_]))) ++at_;
        return at_ > start;
    }

    // name[.name...]
    bool qualified_name() {
        if (!identifier()) return false;
        while (punctuation('.')) {
            if (!identifier()) return false;
        }
        return true;
    }

    // An optional (name, name, ...) list.
    bool optional_column_list() {
        if (!punctuation('(')) return true;
        do {
            if (!identifier()) return false;
        } while (punctuation(','));
        return punctuation(')');
    }

    bool punctuation(char c) {
        skip_gaps();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

  private:
    std::string_view text_;  // the statement
    size_t at_ = 0;          // next byte to read
};

bool same_word(std::string_view a, std::string_view lower) {
    if (a.size() != lower.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(a[k])) != lower[k]) return false;
    }
    return true;
}

}  // namespace

bool copies_from_stdin(std::string_view statement) {
    head_reader head(statement);
    return head.keyword("copy") && head.qualified_name() && head.optional_column_list() &&
           head.keyword("from") && head.keyword("stdin");
}

bool copies_from_stdin(const backslash_command &command) {
    if (!same_word(command.name, "copy") || command.args.empty()) return false;
    // \copy takes its line whole: its words are what blanks separate there.
    std::vector<std::string_view> words;
    const std::string_view line = command.args[0];
    for (size_t at = 0; at < line.size();) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
        size_t end = at;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    for (size_t k = 0; k + 1 < words.size(); ++k) {
        if (same_word(words[k], "from") && same_word(words[k + 1], "stdin")) return true;
    }
    return false;
}

bool ends_data(std::string_view line) {
    return line == "\\." || line == "\\.\r";
}

}  // namespace quillsplit
