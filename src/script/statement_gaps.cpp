// Skipping gaps in a statement's text. The text is a whole statement as the lexer copied it,
// so every comment in it is real: no literal can hide a comment opener here, since the callers
// stop at the first token they do not expect.
#include "statement_gaps.h"

#include <cctype>

namespace quillscan::script {

namespace {

bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The offset after the block comment that opens at at, or text.size() when it never closes.
// Only the bytes that may open or close one are looked at: a long comment costs one search a
// star or slash, not two comparisons a byte.
std::size_t after_comment(std::string_view text, std::size_t at) {
    int depth = 1;
    at += 2;
    for (;;) {
        at = text.find_first_of("*/", at);
        if (at == std::string_view::npos || at + 1 >= text.size()) return text.size();
        if (text[at] == '/' && text[at + 1] == '*') {
            ++depth;
            at += 2;
        } else if (text[at] == '*' && text[at + 1] == '/') {
            at += 2;
            if (--depth == 0) return at;
        } else {
            ++at;
        }
    }
}

}  // namespace

std::size_t skip_gaps(std::string_view text, std::size_t at) {
    for (;;) {
        while (at < text.size() && is_blank(text[at])) ++at;
        if (at + 1 >= text.size()) return at;
        if (text[at] == '-' && text[at + 1] == '-') {
            const std::size_t lf = text.find('\n', at);
            at = lf == std::string_view::npos ? text.size() : lf;
        } else if (text[at] == '/' && text[at + 1] == '*') {
            at = after_comment(text, at);
        } else {
            return at;
        }
    }
}

}  // namespace quillscan::script
