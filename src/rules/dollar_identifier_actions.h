// Actions of dollar-quoted literals and quoted identifiers.
#pragma once

#include <cstdlib>
#include <cstring>

#include "action_support.h"
#include "kxsupport/kxsupport.h"
#include "literal_actions.h"

namespace quillscan::rules {

// $tag$ opens a literal that only the same delimiter closes; the delimiter is kept as it
// stands in the scan text, so tags differing only in masked bytes compare equal.
inline int open_dollar_quote(quill_scan_context *ctx, engine_state *engine) {
    std::free(ctx->dollar_tag);
    ctx->dollar_tag = cw_strdup(engine::token_text(engine));
    return open_in(ctx, engine, IN_DOLLAR_STRING);
}

// $name with no closing dollar sign: the dollar sign alone; the name is matched again as a word.
inline int dollar_before_word(quill_scan_context *ctx, engine_state *engine) {
    return echo_first(ctx, engine, 1);
}

// A delimiter inside a dollar quote closes it only when it equals the opening one. A foreign
// one is copied without its last dollar sign, which may begin the real delimiter ($x$$fn$).
inline int dollar_delimiter(quill_scan_context *ctx, engine_state *engine) {
    if (ctx->dollar_tag != nullptr &&
        std::strcmp(engine::token_text(engine), ctx->dollar_tag) == 0) {
        std::free(ctx->dollar_tag);
        ctx->dollar_tag = nullptr;
        return open_in(ctx, engine, NORMAL);
    }
    return echo_first(ctx, engine, engine::token_length(engine) - 1);
}

inline int open_quoted_identifier(quill_scan_context *ctx, engine_state *engine) {
    return open_in(ctx, engine, IN_QUOTED_IDENT);
}

inline int open_unicode_identifier(quill_scan_context *ctx, engine_state *engine) {
    return open_in(ctx, engine, IN_UNICODE_IDENT);
}

inline int close_quoted_identifier(quill_scan_context *ctx, engine_state *engine) {
    return open_in(ctx, engine, NORMAL);
}

// After U&"..." an escape clause may still follow.
inline int close_unicode_identifier(quill_scan_context *ctx, engine_state *engine) {
    return open_in(ctx, engine, AFTER_UNICODE_IDENT);
}

}  // namespace quillscan::rules
