// Actions of the variable reference rules (70-77) and the end-of-input action that every
// condition shares, with its form for the end of a line that the loop copied up to.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "action_support.h"
#include "fitting_append.h"

namespace quillscan::rules {

// :name — the value is pushed and scanned as if typed, unless the variable is being expanded
// already (then the reference is copied with a warning). The lookup comes before the
// recursion test, so the callback sees every reference, refused ones included.
inline int plain_reference(quill_scan_context *ctx, engine_state *engine) {
    char *name = quillscan_extract_substring(ctx, engine::token_text(engine) + 1,
                                             engine::token_length(engine) - 1);
    const quill_scan_callbacks *callbacks = ctx->callbacks;
    char *value = nullptr;
    if (callbacks != nullptr && callbacks->lookup_variable != nullptr)
        value = callbacks->lookup_variable(name, SUBST_AS_IS, ctx->callback_context);
    if (value == nullptr) {
        echo(ctx, engine);
    } else if (quillscan_var_is_current_source(ctx, name)) {
        if (callbacks->report_error != nullptr)
            callbacks->report_error("skipping recursive expansion of variable \"%s\"\n", name);
        echo(ctx, engine);
    } else {
        // The push switches buffers, after which the token is no longer NUL-terminated; it
        // is not used again. A reference in the line is where the value's bytes start there
        // (note [statement start]).
        if (ctx->expansion_stack == nullptr)
            ctx->reference_offset =
                static_cast<int>(engine::token_text(engine) - ctx->line_scan_text);
        quillscan_push_new_buffer(ctx, value, name);
    }
    std::free(value);
    std::free(name);
    return engine::action_continues;
}

inline int literal_reference(quill_scan_context *ctx, engine_state *engine) {
    quillscan_escape_variable(ctx, engine::token_text(engine), engine::token_length(engine),
                              SUBST_AS_LITERAL);
    return engine::action_continues;
}

inline int identifier_reference(quill_scan_context *ctx, engine_state *engine) {
    quillscan_escape_variable(ctx, engine::token_text(engine), engine::token_length(engine),
                              SUBST_AS_IDENTIFIER);
    return engine::action_continues;
}

inline int defined_test_reference(quill_scan_context *ctx, engine_state *engine) {
    quillscan_test_variable(ctx, engine::token_text(engine), engine::token_length(engine));
    return engine::action_continues;
}

// A reference broken off before its closing byte (:'a b', :{?}, :{a}): the colon alone is
// copied and the rest is scanned again as ordinary SQL.
inline int lone_colon(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    return echo_first(ctx, engine, run, 1);
}

// The end of the current source: a used-up variable value is popped and the text below goes
// on right after the reference, in the same run and condition; only the line's end returns.
inline int end_of_input(quill_scan_context *ctx, engine_state *engine) {
    if (ctx->expansion_stack != nullptr) {
        quillscan_pop_buffer_stack(ctx);
        quillscan_select_top_buffer(ctx);
        return engine::action_continues;
    }
    return save_and_return(ctx, engine, LEX_END_OF_INPUT);
}

// end_of_input at the line's own end, for the matching loop where its run was copied up to there
// (most runs end so): what waits goes into the query inline when it holds text and has room,
// without the dispatcher. False, with nothing done, inside a variable's value. Always inline:
// left to the compiler, the loop's other inlining moves with it.
[[gnu::always_inline]] inline bool end_of_line(quill_scan_context *ctx, engine_state *engine,
                                               engine::echo_run &run) {
    if (ctx->expansion_stack != nullptr) return false;
    if (ctx->start_pending || !ctx->encoding_is_safe ||
        !kxsupport::append_fitting(ctx->output, run.from,
                                   static_cast<std::size_t>(run.to - run.from)))
        flush(ctx, run);
    save_and_return(ctx, engine, LEX_END_OF_INPUT);
    return true;
}

}  // namespace quillscan::rules
