// The action of operator runs, which trims a run to the operator the dialect sees.
#pragma once

#include <cstring>

#include "action_support.h"

namespace quillscan::rules {

inline bool is_sign(char c) {
    return c == '+' || c == '-';
}

// The bytes that make an operator user-defined, so that it may end in a sign.
inline constexpr const char user_defined_marks[] = "~!@#^&|`?%";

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
    if (n > 1 && is_sign(token[n - 1])) {
        // The token ends at a NUL and holds none before it, as the comment search relies on.
        const bool user_defined =
            std::strcspn(token, user_defined_marks) < static_cast<std::size_t>(n - 1);
        if (!user_defined) {
            do {
                --n;
            } while (n > 1 && is_sign(token[n - 1]));
        }
    }
    return n;
}

// Where the signs that trimming cut off end. They lie between the kept operator and the first
// comment start, and matched again from NORMAL each would be a run of its own that trims to
// that sign alone; so they are echoed here, one operator each, and a long run of signs is not
// walked and searched again once per sign.
inline int end_of_cut_signs(const char *token, int kept, int length) {
    int end = kept;
    while (end < length && is_sign(token[end]) && !(token[end] == '-' && token[end + 1] == '-'))
        ++end;
    return end;
}

inline int operator_run(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    const char *token = engine::token_text(engine);
    int length = engine::token_length(engine);
    int kept = trimmed_operator_length(token, length);
    if (kept == length) return echo(ctx, engine, run);
    int end = end_of_cut_signs(token, kept, length);
    if (end < length) engine::give_back(engine, end);
    append(ctx, run, token, kept);
    // The cut signs follow the operator at once: where echoes are coalesced one append takes
    // them all, a long run of signs costing no call per sign.
    if (coalesce_echoes)
        append(ctx, run, token + kept, end - kept);
    else
        for (int i = kept; i < end; ++i) append(ctx, run, token + i, 1);
    return engine::action_continues;
}

}  // namespace quillscan::rules
