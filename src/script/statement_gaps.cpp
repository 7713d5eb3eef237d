// Skipping gaps in a statement's text. The text is a whole statement as the lexer copied it,
// so every comment in it is real: no literal can hide a comment opener here, since the callers
// stop at the first token they do not expect.
#include "statement_gaps.h"

#include <cctype>

namespace quillscan::script {

std::size_t skip_gaps(std::string_view text, std::size_t at) {
    for (;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        if (text.substr(at, 2) == "--") {
            const std::size_t lf = text.find('\n', at);
            at = lf == std::string_view::npos ? text.size() : lf;
            continue;
        }
        if (text.substr(at, 2) != "/*") return at;
        int depth = 0;
        while (at < text.size()) {
            if (text.substr(at, 2) == "/*") {
                ++depth;
                at += 2;
            } else if (text.substr(at, 2) == "*/") {
                at += 2;
                if (--depth == 0) break;
            } else {
                ++at;
            }
        }
    }
}

}  // namespace quillscan::script
