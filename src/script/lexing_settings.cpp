// A small word reader over a statement's text. Only statements that consist of nothing but one
// of the forms count: a SET with a list of values, SET LOCAL (undone at the transaction's end)
// or a SET inside a longer statement changes nothing here.
#include "lexing_settings.h"

#include <cctype>

#include <optional>
#include "statement_gaps.h"

#include "conditional_stack.h"

namespace quillscan::script {

namespace {

bool word_byte(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

class word_reader {
  public:
    explicit word_reader(std::string_view text) : text_(text) {}

    // The next token: a word (lowered), a quoted value (quotes removed, doubled quotes made
    // one), or one punctuation byte; nothing at the end or for text this reader does not take.
    std::optional<std::string> next() {
        skip_gaps();
        if (at_ == text_.size()) return std::nullopt;
        const char c = text_[at_];
        if (c == '\'' || c == '"') return quoted(c);
        if (word_byte(static_cast<unsigned char>(c))) {
            const size_t start = at_;
            while (at_ < text_.size() && word_byte(static_cast<unsigned char>(text_[at_]))) ++at_;
            return lowered(text_.substr(start, at_ - start));
        }
        ++at_;
        return std::string(1, c);
    }

    // True when nothing but gaps and at most one semicolon is left.
    bool at_end() {
        skip_gaps();
        if (at_ < text_.size() && text_[at_] == ';') ++at_;
        skip_gaps();
        return at_ == text_.size();
    }

  private:
    void skip_gaps() { at_ = script::skip_gaps(text_, at_); }

    std::optional<std::string> quoted(char quote) {
        std::string out;
        for (++at_; at_ < text_.size(); ++at_) {
            if (text_[at_] != quote) {
                // A backslash would mean something else in an escape string or with standard
                // strings off: such a value is not taken.
                if (text_[at_] == '\\') return std::nullopt;
                out += text_[at_];
                continue;
            }
            if (at_ + 1 < text_.size() && text_[at_ + 1] == quote) {
                out += quote;
                ++at_;
                continue;
            }
            ++at_;
            return out;
        }
        return std::nullopt;
    }

    std::string_view text_;  // the statement
    size_t at_ = 0;          // next byte to read
};

setting_change value_of(setting_change::setting which, const std::string &value) {
    setting_change change;
    change.which = which;
    if (value == "default") {
        change.reset = true;
        return change;
    }
    if (which == setting_change::setting::client_encoding) {
        change.value = value;
        return change;
    }
    // The server takes any of its boolean spellings; on/off/true/false are what scripts use.
    const std::optional<bool> on = parse_boolean(value);
    change.valid = on.has_value();
    change.on = on.value_or(false);
    return change;
}

// False when the first token cannot be SET or RESET as the word reader reads it: a word in
// any case, or a quoted one (left to the word reader).
bool may_start_with_verb(std::string_view statement) {
    const std::size_t first = script::skip_gaps(statement, 0);
    if (first < statement.size() && (statement[first] == '\'' || statement[first] == '"'))
        return true;
    // The word's first six bytes, lowered (word_byte and tolower on ASCII, which no locale
    // changes); six tell a word of five from a longer one.
    char word[6];
    std::size_t length = 0;
    for (std::size_t at = first; at < statement.size() && length < sizeof word; ++at) {
        const auto c = static_cast<unsigned char>(statement[at]);
        const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '$' && c < 0x80) break;
        word[length++] = static_cast<char>(letter ? c | 0x20 : c);
    }
    const std::string_view lowered_word(word, length);
    return lowered_word == "set" || lowered_word == "reset";
}

}  // namespace

setting_change read_setting_change(std::string_view statement) {
    using setting = setting_change::setting;
    // Nearly every statement is neither SET nor RESET: its first word turns it away in place,
    // before the word reader copies and lowers words.
    if (!may_start_with_verb(statement)) return {};
    word_reader words(statement);
    const std::optional<std::string> verb = words.next();
    if (!verb) return {};
    std::optional<std::string> name = words.next();
    if (*verb == "reset") {
        setting_change change;
        change.reset = true;
        if (name == "client_encoding") {
            change.which = setting::client_encoding;
        } else if (name == "standard_conforming_strings") {
            change.which = setting::standard_strings;
        } else if (name == "all") {
            change.which = setting::both;
        } else {
            return {};
        }
        return words.at_end() ? change : setting_change{};
    }
    if (*verb != "set") return {};
    if (name == "session") name = words.next();
    if (!name) return {};
    setting which = setting::none;
    if (*name == "names") {
        which = setting::client_encoding;
    } else if (*name == "client_encoding" || *name == "standard_conforming_strings") {
        which = *name == "client_encoding" ? setting::client_encoding : setting::standard_strings;
        const std::optional<std::string> to = words.next();
        if (to != "to" && to != "=") return {};
    } else {
        return {};
    }
    const std::optional<std::string> value = words.next();
    if (!value || !words.at_end()) return {};
    return value_of(which, *value);
}

}  // namespace quillscan::script
