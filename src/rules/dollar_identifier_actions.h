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
inline int open_dollar_quote(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    std::free(ctx->dollar_tag);
    ctx->dollar_tag = cw_strdup(engine::token_text(engine));
    return open_in(ctx, engine, run, IN_DOLLAR_STRING);
}

// $name with no closing dollar sign: the dollar sign alone; the name is matched again as a word.
inline int dollar_before_word(quill_scan_context *, engine_state *, const char *, int) {
    return 1;
}

// Whether the delimiter of length bytes at token is tag. Delimiters hold no NUL, so a shorter
// tag differs at its NUL; both are short, and compared here rather than by a library call.
inline bool is_dollar_tag(const char *token, int length, const char *tag) {
    for (int i = 0; i < length; ++i) {
        if (tag[i] != token[i]) return false;
    }
    return tag[length] == '\0';
}

// Whether the delimiter of length bytes at token, inside a dollar quote, closes it: it equals the
// opening one. The fast path asks it too.
inline bool closes_dollar_quote(const quill_scan_context *ctx, const char *token, int length) {
    return ctx->dollar_tag != nullptr && is_dollar_tag(token, length, ctx->dollar_tag);
}

// A delimiter inside a dollar quote closes it only when it equals the opening one. A foreign
// one is copied without its last dollar sign, which may begin the real delimiter ($x$$fn$).
// This and the identifiers' quotes act on their token's bounds (note [actions on bounds]).
inline int dollar_delimiter(quill_scan_context *ctx, engine_state *engine, const char *token,
                            int length) {
    if (closes_dollar_quote(ctx, token, length)) {
        std::free(ctx->dollar_tag);
        ctx->dollar_tag = nullptr;
        engine::enter(engine, NORMAL);
        return length;
    }
    return length - 1;
}

inline int open_quoted_identifier(quill_scan_context *, engine_state *engine, const char *,
                                  int length) {
    engine::enter(engine, IN_QUOTED_IDENT);
    return length;
}

inline int open_unicode_identifier(quill_scan_context *, engine_state *engine, const char *,
                                   int length) {
    engine::enter(engine, IN_UNICODE_IDENT);
    return length;
}

inline int close_quoted_identifier(quill_scan_context *, engine_state *engine, const char *,
                                   int length) {
    engine::enter(engine, NORMAL);
    return length;
}

// After U&"..." an escape clause may still follow.
inline int close_unicode_identifier(quill_scan_context *, engine_state *engine, const char *,
                                    int length) {
    engine::enter(engine, AFTER_UNICODE_IDENT);
    return length;
}

}  // namespace quillscan::rules
