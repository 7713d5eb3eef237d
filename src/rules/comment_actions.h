// Actions of block comments, which nest: /* a /* b */ c */ is one comment.
#pragma once

#include "action_support.h"

namespace quillscan::rules {

// The opening rules match the operator bytes after the slash-asterisk too, so that such a run
// always opens a comment rather than an operator (the tie goes to the lower rule); the bytes
// after the first two are handed back and scanned as comment text. All three act on their
// token's bounds only (note [actions on bounds]).
inline int open_block_comment(quill_scan_context *ctx, engine_state *engine, const char *, int) {
    ctx->comment_level = 0;
    engine::enter(engine, IN_BLOCK_COMMENT);
    return 2;
}

inline int open_nested_comment(quill_scan_context *ctx, engine_state *, const char *, int) {
    ++ctx->comment_level;
    return 2;
}

inline int close_block_comment(quill_scan_context *ctx, engine_state *engine, const char *,
                               int length) {
    if (ctx->comment_level <= 0)
        engine::enter(engine, NORMAL);
    else
        --ctx->comment_level;
    return length;
}

}  // namespace quillscan::rules
