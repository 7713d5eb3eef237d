// Actions of the statement structure: separation, parentheses, the semicolon and the backslash.
#pragma once

#include "action_support.h"
#include "function_body_actions.h"

namespace quillscan::rules {

inline constexpr int separation_rule = 1;

// Blanks before the first kept byte of a statement are dropped, and so is every line comment
// unless QUILL_SCAN_KEEP_LINE_COMMENTS keeps the ones after it; a line comment never takes its
// line break, which comes as a token of its own.
inline bool separation_is_kept(const quill_scan_context *ctx, const engine::echo_run &run,
                               const char *token) {
    return query_length(ctx, run) != 0 &&
           (token[0] != '-' || (ctx->options & QUILL_SCAN_KEEP_LINE_COMMENTS) != 0);
}

inline int separation(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    if (!separation_is_kept(ctx, run, engine::token_text(engine))) return engine::action_continues;
    return echo(ctx, engine, run);
}

// The parentheses act on their token's bounds only (note [actions on bounds]).
inline int open_parenthesis(quill_scan_context *ctx, engine_state *, const char *, int length) {
    ++ctx->paren_level;
    return length;
}

// A stray closing parenthesis is copied but cannot make the depth negative, so a later
// semicolon still ends the statement.
inline int close_parenthesis(quill_scan_context *ctx, engine_state *, const char *, int length) {
    if (ctx->paren_level > 0) --ctx->paren_level;
    return length;
}

// Inside parentheses a semicolon is text (CREATE RULE ... DO (a; b)), and so it is inside a
// function body (note [body words]). The next statement begins right after one that ends.
inline int semicolon(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    echo(ctx, engine, run);
    if (ctx->paren_level != 0 || ctx->body_level != 0) return engine::action_continues;
    begin_statement(ctx, query_length(ctx, run));
    return save_and_return(ctx, engine, LEX_SEMICOLON);
}

// \; and \: put a plain ';' or ':' in the statement: no statement end, no variable reference.
inline int escaped_semicolon_or_colon(quill_scan_context *ctx, engine_state *engine,
                                      engine::echo_run &run) {
    append(ctx, run, engine::token_text(engine) + 1, 1);
    return engine::action_continues;
}

// The command itself is read by the terminal's command lexer, from just after the backslash.
inline int terminal_command(quill_scan_context *ctx, engine_state *engine, engine::echo_run &) {
    return save_and_return(ctx, engine, LEX_BACKSLASH);
}

}  // namespace quillscan::rules
