// SQL-standard function bodies: the words that open and close them, and where a statement
// begins, so that a semicolon inside a body ends nothing.
//   CREATE FUNCTION f() RETURNS int LANGUAGE sql
//   BEGIN ATOMIC SELECT CASE WHEN true THEN 1 END; SELECT 2; END;   -- one statement
#pragma once

#include <cstddef>

#include "action_support.h"

namespace quillscan::rules {

inline constexpr int word_rule = 87;

// note [body words]: with QUILL_SCAN_SQL_BODIES a statement is watched word by word only while
// its head may still be CREATE [OR REPLACE] FUNCTION|PROCEDURE, and then inside the definition;
// any other statement stops being watched at its first word. Only watched words leave the
// loop's fast path for this action; the others cost a test of the rule number and body_watch.
// In the definition, outside parentheses, BEGIN opens a level, CASE opens one only inside a
// body (RETURN CASE ... END has no body to close), and END closes one. Words are rule 87's
// tokens, so nothing in a literal, identifier, comment or dollar quote is one; a word from a
// :name value counts as typed (the server reads it so), while a :'name' or :"name" value is a
// literal or an identifier. The levels belong to the statement in the query: a semicolon at
// level 0, a reset, and a scan that finds the query emptied since (quill_scan) end them.
enum body_watch_state : int {
    watching_nothing = 0,     // not a function's head, or the option is off
    awaiting_create = 1,      // the statement's first word
    awaiting_or_or_kind = 2,  // after CREATE: OR, FUNCTION or PROCEDURE
    awaiting_replace = 3,     // after CREATE OR
    awaiting_kind = 4,        // after CREATE OR REPLACE: FUNCTION or PROCEDURE
    in_definition = 5,        // BEGIN, CASE and END count from here
};

inline bool sql_bodies_on(const quill_scan_context *ctx) {
    return (ctx->options & QUILL_SCAN_SQL_BODIES) != 0;
}

// A new statement begins at query length start: no body is open and its first word is awaited.
inline void begin_statement(quill_scan_context *ctx, size_t start) {
    ctx->statement_start = start;
    ctx->body_level = 0;
    ctx->body_watch = sql_bodies_on(ctx) ? awaiting_create : watching_nothing;
}

// Whether the word of length bytes at token is keyword (upper case), case ignored. Clearing bit
// 0x20 folds only letters onto the upper-case letters among the bytes a word holds.
template <std::size_t size>
inline bool is_keyword(const char *token, int length, const char (&keyword)[size]) {
    if (length != static_cast<int>(size - 1)) return false;
    for (int i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(token[i]) & ~0x20u) !=
            static_cast<unsigned char>(keyword[i]))
            return false;
    }
    return true;
}

// Whether length bytes of copied text are blanks and comments only. The lexer copied them, so
// every comment in them is whole.
inline bool holds_only_separation(const char *text, size_t length) {
    size_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            ++i;
        } else if (c == '-' && i + 1 < length && text[i + 1] == '-') {
            while (i < length && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '/' && i + 1 < length && text[i + 1] == '*') {
            int depth = 0;
            for (i += 2; i < length; ++i) {
                if (text[i] == '/' && i + 1 < length && text[i + 1] == '*') {
                    ++depth;
                    ++i;
                } else if (text[i] == '*' && i + 1 < length && text[i + 1] == '/') {
                    ++i;
                    if (depth-- == 0) break;
                }
            }
            if (i >= length) return false;
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Whether the word about to be appended is the statement's first token: nothing but blanks and
// comments came before it. Usually nothing did, and the query is not looked at.
inline bool is_first_token(quill_scan_context *ctx, engine::echo_run &run) {
    if (query_length(ctx, run) == ctx->statement_start) return true;
    flush(ctx, run);
    if (ctx->output->len < ctx->statement_start) return false;
    return holds_only_separation(ctx->output->data + ctx->statement_start,
                                 ctx->output->len - ctx->statement_start);
}

inline bool is_routine_kind(const char *token, int length) {
    return is_keyword(token, length, "FUNCTION") || is_keyword(token, length, "PROCEDURE");
}

// A word of a watched statement (note [body words]); token is not NUL-terminated. Out of line:
// the loop's dispatcher reaches it rarely.
[[gnu::noinline, gnu::cold]] inline void watch_word(quill_scan_context *ctx, engine::echo_run &run,
                                                    const char *token, int length) {
    switch (ctx->body_watch) {
        case awaiting_create:
            ctx->body_watch = is_keyword(token, length, "CREATE") && is_first_token(ctx, run)
                                  ? awaiting_or_or_kind
                                  : watching_nothing;
            return;
        case awaiting_or_or_kind:
            ctx->body_watch = is_keyword(token, length, "OR")  ? awaiting_replace
                              : is_routine_kind(token, length) ? in_definition
                                                               : watching_nothing;
            return;
        case awaiting_replace:
            ctx->body_watch =
                is_keyword(token, length, "REPLACE") ? awaiting_kind : watching_nothing;
            return;
        case awaiting_kind:
            ctx->body_watch = is_routine_kind(token, length) ? in_definition : watching_nothing;
            return;
        case in_definition:
            if (ctx->paren_level != 0 || length < 3 || length > 5) return;
            if (is_keyword(token, length, "BEGIN")) {
                ++ctx->body_level;
            } else if (ctx->body_level > 0) {
                if (is_keyword(token, length, "CASE"))
                    ++ctx->body_level;
                else if (is_keyword(token, length, "END"))
                    --ctx->body_level;
            }
            return;
        default:
            return;
    }
}

// Rule 87: a word is copied as it stands, and looked at only in a watched statement.
inline int word(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    if (ctx->body_watch != watching_nothing)
        watch_word(ctx, run, engine::token_text(engine), engine::token_length(engine));
    return echo(ctx, engine, run);
}

}  // namespace quillscan::rules
