// Actions of the single-quoted literals and of the escape clause after U&'...' and U&"...".
#pragma once

#include "action_support.h"

namespace quillscan::rules {

inline int open_in(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run,
                   int condition) {
    engine::enter(engine, condition);
    return echo(ctx, engine, run);
}

inline int open_bit_string(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return open_in(ctx, engine, run, IN_BIT_STRING);
}

inline int open_hex_string(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return open_in(ctx, engine, run, IN_HEX_STRING);
}

inline int open_escape_string(quill_scan_context *ctx, engine_state *engine,
                              engine::echo_run &run) {
    return open_in(ctx, engine, run, IN_ESCAPE_STRING);
}

inline int open_unicode_string(quill_scan_context *ctx, engine_state *engine,
                               engine::echo_run &run) {
    return open_in(ctx, engine, run, IN_UNICODE_STRING);
}

// With standard strings off, a plain quote opens a string in which backslashes escape.
inline int open_plain_string(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return open_in(ctx, engine, run, ctx->standard_strings ? IN_STRING : IN_ESCAPE_STRING);
}

// N'...': the letter alone, then the quote opens a plain string.
inline int national_prefix(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return echo_first(ctx, engine, run, 1);
}

// U& not followed by a quote: the letter alone; the ampersand is matched again as an operator.
inline int unicode_prefix(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return echo_first(ctx, engine, run, 1);
}

// A closing quote is matched with the separation after it (to tell it from the continuation
// rule's quote, break, quote); only the quote is kept, the separation is scanned again.
inline int close_literal(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    engine::give_back(engine, 1);
    return open_in(ctx, engine, run, NORMAL);
}

// After U&'...' an escape clause may still follow, so the literal ends in its own condition.
inline int close_unicode_string(quill_scan_context *ctx, engine_state *engine,
                                engine::echo_run &run) {
    engine::give_back(engine, 1);
    return open_in(ctx, engine, run, AFTER_UNICODE_STRING);
}

// No escape clause (or a broken-off one) after a Unicode-escape construct: nothing is consumed
// and the same bytes are scanned again in NORMAL.
inline int leave_after_unicode(quill_scan_context *, engine_state *engine, engine::echo_run &) {
    engine::give_back(engine, 0);
    engine::enter(engine, NORMAL);
    return engine::action_continues;
}

// UESCAPE 'c' complete: copied, and the construct is over.
inline int escape_clause(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return open_in(ctx, engine, run, NORMAL);
}

}  // namespace quillscan::rules
