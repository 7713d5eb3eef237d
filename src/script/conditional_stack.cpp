// Boolean values as a terminal reads them in \if and in variables such as ON_ERROR_STOP.
#include "conditional_stack.h"

#include <cctype>

namespace quillscan::script {

namespace {

// True when text is a non-empty prefix of word, case ignored.
bool prefix_of(std::string_view text, std::string_view word) {
    if (text.empty() || text.size() > word.size()) return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(text[k])) != word[k]) return false;
    }
    return true;
}

}  // namespace

std::optional<bool> parse_boolean(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    if (prefix_of(text, "true") || prefix_of(text, "yes")) return true;
    if (prefix_of(text, "false") || prefix_of(text, "no")) return false;
    // "on" and "off" share their first letter, so one of them needs at least two.
    if (text.size() >= 2 && prefix_of(text, "on")) return true;
    if (text.size() >= 2 && prefix_of(text, "off")) return false;
    return std::nullopt;
}

}  // namespace quillscan::script
