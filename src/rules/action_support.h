// The vocabulary every rule action is written in: echo the token, save the condition and
// return a result. Actions take the scan context and the engine, and return
// engine::action_continues to let matching go on.
#pragma once

#include "conditions.h"
#include "quillscan/quillscan_shared.h"
#include "rule_hooks.h"
#include "token_actions.h"

namespace quillscan::rules {

// Appends the token's real bytes to the query buffer.
inline int echo(quill_scan_context *ctx, engine_state *engine) {
    quillscan_emit(ctx, engine::token_text(engine), engine::token_length(engine));
    return engine::action_continues;
}

// Keeps the first n bytes of the token, echoes them, and leaves the rest to be matched again.
inline int echo_first(quill_scan_context *ctx, engine_state *engine, int n) {
    engine::give_back(engine, n);
    return echo(ctx, engine);
}

// Stores the current condition in the context, where the next run of the loop starts.
inline int save_and_return(quill_scan_context *ctx, engine_state *engine, lex_result result) {
    ctx->saved_condition = engine::current_condition(engine);
    return result;
}

}  // namespace quillscan::rules
