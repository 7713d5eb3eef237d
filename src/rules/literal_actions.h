// Actions of the single-quoted literals and of the escape clause after U&'...' and U&"...".
#pragma once

#include "action_support.h"

namespace quillscan::rules {

inline int open_in(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run,
                   int condition) {
    engine::enter(engine, condition);
    return echo(ctx, engine, run);
}

// The openers and closers below act on their token's bounds only (note [actions on bounds]).

inline int open_bit_string(quill_scan_context *, engine_state *engine, const char *, int length) {
    engine::enter(engine, IN_BIT_STRING);
    return length;
}

inline int open_hex_string(quill_scan_context *, engine_state *engine, const char *, int length) {
    engine::enter(engine, IN_HEX_STRING);
    return length;
}

inline int open_escape_string(quill_scan_context *, engine_state *engine, const char *,
                              int length) {
    engine::enter(engine, IN_ESCAPE_STRING);
    return length;
}

inline int open_unicode_string(quill_scan_context *, engine_state *engine, const char *,
                               int length) {
    engine::enter(engine, IN_UNICODE_STRING);
    return length;
}

// With standard strings off, a plain quote opens a string in which backslashes escape.
inline int open_plain_string(quill_scan_context *ctx, engine_state *engine, const char *,
                             int length) {
    engine::enter(engine, ctx->standard_strings ? IN_STRING : IN_ESCAPE_STRING);
    return length;
}

// N'...': the letter alone, then the quote opens a plain string.
inline int national_prefix(quill_scan_context *, engine_state *, const char *, int) {
    return 1;
}

// U& not followed by a quote: the letter alone; the ampersand is matched again as an operator.
inline int unicode_prefix(quill_scan_context *, engine_state *, const char *, int) {
    return 1;
}

// A closing quote is matched with the separation after it (to tell it from the continuation
// rule's quote, break, quote); only the quote is kept, the separation is scanned again.
inline int close_literal(quill_scan_context *, engine_state *engine, const char *, int) {
    engine::enter(engine, NORMAL);
    return 1;
}

// After U&'...' an escape clause may still follow, so the literal ends in its own condition.
inline int close_unicode_string(quill_scan_context *, engine_state *engine, const char *, int) {
    engine::enter(engine, AFTER_UNICODE_STRING);
    return 1;
}

// No escape clause (or a broken-off one) after a Unicode-escape construct: nothing is consumed
// and the same bytes are scanned again in NORMAL.
inline int leave_after_unicode(quill_scan_context *, engine_state *engine, engine::echo_run &) {
    engine::give_back(engine, 0);
    engine::enter(engine, NORMAL);
    return engine::action_continues;
}

// UESCAPE 'c' complete: copied, and the construct is over.
inline int escape_clause(quill_scan_context *, engine_state *engine, const char *, int length) {
    engine::enter(engine, NORMAL);
    return length;
}

}  // namespace quillscan::rules
