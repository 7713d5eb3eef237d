// Helpers for the rule tests: the tokens a line is cut into (read from how the query buffer
// was appended to), and a lookup that counts its calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/lexer_harness.h"
#include "recording_text_buffer.h"

namespace quillscan::testing {

// The echoed tokens of a line scanned in NORMAL with a safe encoding. Dropped separation
// (leading blanks, line comments) leaves no piece.
inline std::vector<std::string> tokens_of(std::string_view line, bool standard_strings = true) {
    lexer lx;
    lx.setup(line, CW_ENC_UTF8, standard_strings);
    std::vector<std::string> tokens;
    for (;;) {
        scan_step step = lx.scan();
        std::vector<std::string> pieces = appended_pieces(lx.query);
        tokens.insert(tokens.end(), pieces.begin(), pieces.end());
        if (step.outcome != OUTCOME_SEMICOLON) break;
        lx.take();
    }
    return tokens;
}

}  // namespace quillscan::testing
