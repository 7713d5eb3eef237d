// The action of operator runs, which trims a run to the operator the dialect sees.
#pragma once

#include <cstring>

#include "action_support.h"

namespace quillscan::rules {

// An operator never holds the start of a comment, and it ends in + or - only when it holds
// one of ~ ! @ # ^ & | ` ? % (which mark a user-defined operator); so a=-1 is '=' and '-1',
// while @- stays one operator. The bytes cut off are scanned again from NORMAL. The cut is
// never at offset 0: a run that starts a comment is taken by the comment rules first.
inline int trimmed_operator_length(const char *token, int length) {
    int n = length;
    const char *comment = std::strstr(token, "/*");
    const char *dashes = std::strstr(token, "--");
    if (comment != nullptr) n = static_cast<int>(comment - token);
    if (dashes != nullptr && dashes - token < n) n = static_cast<int>(dashes - token);
    auto is_sign = [](char c) { return c == '+' || c == '-'; };
    if (n > 1 && is_sign(token[n - 1])) {
        bool user_defined = false;
        for (int i = 0; i < n - 1; ++i) {
            if (std::strchr("~!@#^&|`?%", token[i]) != nullptr) user_defined = true;
        }
        if (!user_defined) {
            do {
                --n;
            } while (n > 1 && is_sign(token[n - 1]));
        }
    }
    return n;
}

inline int operator_run(quill_scan_context *ctx, engine_state *engine) {
    int length = engine::token_length(engine);
    int kept = trimmed_operator_length(engine::token_text(engine), length);
    if (kept < length) engine::give_back(engine, kept);
    return echo(ctx, engine);
}

}  // namespace quillscan::rules
