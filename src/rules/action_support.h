// The vocabulary every rule action is written in: echo the token, save the condition and
// return a result. Actions take the scan context and the engine, and return
// engine::action_continues to let matching go on.
#pragma once

#include "conditions.h"
#include "quillscan/quillscan_shared.h"
#include "rule_hooks.h"
#include "token_actions.h"

namespace quillscan::rules {

// note [coalesced echoes]: echoed tokens lie one after another in the scan text, so an action
// that takes an engine::echo_run only extends the waiting run, and the run is appended with
// one quillscan_emit when it is broken: by an echo that does not follow on, before any action
// that does not take the run (it may append other text, look a variable up or switch
// sources), and before the loop returns. query_length adds the waiting bytes, so rule 1 sees
// the length it would see with one append per token, and the scan call reads it after the
// last append. The rule tests link their own coalesce_echoes, false, and so see one append
// per echoed token: the token boundaries they check.
extern const bool coalesce_echoes;

// Appends what waits in run.
inline void flush(quill_scan_context *ctx, engine::echo_run &run) {
    if (run.from != run.to) quillscan_emit(ctx, run.from, static_cast<int>(run.to - run.from));
    run.from = run.to = nullptr;
}

// Puts length bytes of the current source's scan text at text behind what waits.
inline void append(quill_scan_context *ctx, engine::echo_run &run, const char *text, int length) {
    if (run.to == text && coalesce_echoes) {
        run.to += length;
        return;
    }
    flush(ctx, run);
    if (!coalesce_echoes) {
        quillscan_emit(ctx, text, length);
        return;
    }
    run.from = text;
    run.to = text + length;
}

// The length of the query buffer as the appends so far make it.
inline size_t query_length(const quill_scan_context *ctx, const engine::echo_run &run) {
    return ctx->output->len + static_cast<size_t>(run.to - run.from);
}

// Appends the token's real bytes to the query buffer.
inline int echo(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run) {
    append(ctx, run, engine::token_text(engine), engine::token_length(engine));
    return engine::action_continues;
}

// Keeps the first n bytes of the token, echoes them, and leaves the rest to be matched again.
inline int echo_first(quill_scan_context *ctx, engine_state *engine, engine::echo_run &run, int n) {
    engine::give_back(engine, n);
    return echo(ctx, engine, run);
}

// note [actions on bounds]: many actions read nothing of their token but its length: they keep
// a count or enter a condition, and echo the first bytes of the token, giving the rest back to
// be matched again. They are written as act(ctx, engine, token, length) and return how many
// bytes they keep, at least 1 and at most length; token is the token's first byte in the scan
// text and is not NUL-terminated. The matching loop runs them where the token lies, as it does
// the echoes, without delimiting the token or going through the dispatcher; the dispatcher runs
// them the same way for every other caller (and for the rule tests, which see every token).

// The same at once, for actions that do not take the run (nothing waits when they run).
inline int echo(quill_scan_context *ctx, engine_state *engine) {
    quillscan_emit(ctx, engine::token_text(engine), engine::token_length(engine));
    return engine::action_continues;
}

// Stores the current condition in the context, where the next run of the loop starts.
inline int save_and_return(quill_scan_context *ctx, engine_state *engine, lex_result result) {
    ctx->saved_condition = engine::current_condition(engine);
    return result;
}

}  // namespace quillscan::rules
