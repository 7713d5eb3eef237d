// Recognising COPY ... FROM STDIN. Only the statement's head is read, word by word: COPY, the
// table name, an optional column list, FROM and STDIN, with blanks and block comments between.
// In that head no literal can stand, so quoted identifiers and comments are all there is to
// skip, and STDIN inside a literal or comment later in the statement is never mistaken for it.
#include "copy_data.h"

#include <cctype>

#include "statement_gaps.h"

namespace quillscan::script {

namespace {

bool word_byte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

class head_reader {
  public:
    explicit head_reader(std::string_view text) : text_(text) {}

    void skip_gaps() { at_ = script::skip_gaps(text_, at_); }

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

bool copy_command_reads_stdin(std::string_view arguments) {
    std::string_view previous;
    size_t at = 0;
    while (at < arguments.size()) {
        while (at < arguments.size() && std::isspace(static_cast<unsigned char>(arguments[at])))
            ++at;
        const size_t start = at;
        while (at < arguments.size() && !std::isspace(static_cast<unsigned char>(arguments[at])))
            ++at;
        const std::string_view word = arguments.substr(start, at - start);
        if (same_word(previous, "from") && same_word(word, "stdin")) return true;
        previous = word;
    }
    return false;
}

bool ends_data(std::string_view line) {
    return line == "\\." || line == "\\.\r";
}

}  // namespace quillscan::script
