// The dispatcher, which the matching loop inlines: the rule lists expanded a second time, into
// a switch from rule number to action (a rule number written twice is a duplicate case label,
// and so a compile error); and before it the fast path, where a token whose action would only
// echo it joins the waiting run without the switch (note [coalesced echoes] in
// action_support.h).
#pragma once

#include <array>
#include <string_view>

#include "action_support.h"
#include "comment_actions.h"
#include "dollar_identifier_actions.h"
#include "engine_fatal.h"
#include "function_body_actions.h"
#include "literal_actions.h"
#include "number_actions.h"
#include "operator_actions.h"
#include "statement_actions.h"
#include "variable_actions.h"

namespace quillscan::rules {

inline constexpr int action_count = 103;  // rules 1..88, 89, 90, the end-of-input actions 91..102

// The condition (0..11) in which a run of the matching loop starts, read from the owner.
inline int entry_condition(const engine_state *engine) {
    return static_cast<const quill_scan_context *>(engine->extra)->saved_condition;
}

// The rules whose action is echo and nothing else, read from the rule lists; and the word,
// whose action is echo wherever no function body is watched (note [body words]).
inline constexpr std::array<bool, action_count> echo_only = [] {
    std::array<bool, action_count> table{};
#define QS_RULE(number, conditions, pattern, act) \
    table[number] = std::string_view(#act) == "echo" || std::string_view(#act) == "word";
#include "all_rules.def"
#undef QS_RULE
    return table;
}();

// Whether a rule's action acts on its token's bounds (note [actions on bounds]).
#define QS_ON_BOUNDS(act)                       \
    [](auto *c, auto *e) {                      \
        return requires(const char *t, int n) { \
            rules::act(c, e, t, n);             \
        };                                      \
    }(static_cast<quill_scan_context *>(nullptr), static_cast<engine_state *>(nullptr))

inline constexpr std::array<bool, action_count> on_bounds = [] {
    std::array<bool, action_count> table{};
#define QS_RULE(number, conditions, pattern, act) table[number] = QS_ON_BOUNDS(act);
#include "all_rules.def"
#undef QS_RULE
    return table;
}();

#undef QS_ON_BOUNDS

// Runs the action of a rule that acts on its token's bounds; returns the bytes it keeps. The
// other rules' cases are never reached: on_bounds sends them to the dispatcher.
#define QS_BOUNDS_CALL(act)                                                               \
    [](auto *c, auto *e, const char *t, int n) {                                          \
        if constexpr (requires { rules::act(c, e, t, n); }) {                             \
            return rules::act(c, e, t, n);                                                \
        } else {                                                                          \
            engine::yy_fatal_error("fatal flex scanner internal error--no action found"); \
            return 0;                                                                     \
        }                                                                                 \
    }(ctx, engine, from, length)

// Runs the token [from, to) where it lies when its rule only echoes it, is separation that is
// kept, or acts on the token's bounds: its kept bytes join the waiting run. Returns where the
// next match begins, or nullptr when the loop must delimit the token and dispatch its action.
[[gnu::always_inline]] inline char *run_in_place(engine_state *engine, int action,
                                                 engine::echo_run &run, char *from, char *to) {
    if (!coalesce_echoes) return nullptr;
    auto *ctx = static_cast<quill_scan_context *>(engine->extra);
    const int length = static_cast<int>(to - from);
    if (echo_only[action] || (action == separation_rule && separation_is_kept(ctx, run, from))) {
        // A word of a watched statement goes to its action (note [body words]). Nothing is
        // called here, which would cost the loop registers on every token.
        if (action == word_rule && ctx->body_watch != watching_nothing) [[unlikely]]
            return nullptr;
        append(ctx, run, from, length);
        return to;
    }
    if (!on_bounds[action]) return nullptr;
    int kept = 0;
    // clang-format off
    switch (action) {
#define QS_RULE(number, conditions, pattern, act) \
    case number: kept = QS_BOUNDS_CALL(act); break;
#include "all_rules.def"
#undef QS_RULE
    }
    // clang-format on
    append(ctx, run, from, kept);
    return from + kept;
}

#undef QS_BOUNDS_CALL

// An action that takes the waiting run extends it; one on the token's bounds echoes the bytes it
// keeps and gives back the rest; any other first gets what waits appended.
#define QS_CALL(act)                                                                             \
    [](auto *c, auto *e, auto &r) {                                                              \
        if constexpr (requires { rules::act(c, e, r); }) {                                       \
            return rules::act(c, e, r);                                                          \
        } else if constexpr (requires(const char *t, int n) { rules::act(c, e, t, n); }) {       \
            return echo_first(c, e, r,                                                           \
                              rules::act(c, e, engine::token_text(e), engine::token_length(e))); \
        } else {                                                                                 \
            rules::flush(c, r);                                                                  \
            return rules::act(c, e);                                                             \
        }                                                                                        \
    }(ctx, engine, run)

// Runs the action numbered action: a rule 1..88, or the end-of-input action 91 + k of
// condition k; any other number ends the process. Returns engine::action_continues or the
// value the loop returns; by then every waiting byte of run is appended.
[[gnu::always_inline]] inline int dispatch(engine_state *engine, int action,
                                           engine::echo_run &run) {
    auto *ctx = static_cast<quill_scan_context *>(engine->extra);
    int result;
    // clang-format off
    switch (action) {
#define QS_RULE(number, conditions, pattern, act) \
    case number: result = QS_CALL(act); break;
#include "all_rules.def"
#undef QS_RULE
    // The end-of-input actions of the twelve conditions (91 + k) are one and the same.
    case 91: case 92: case 93: case 94: case 95: case 96:
    case 97: case 98: case 99: case 100: case 101: case 102:
        result = QS_CALL(end_of_input);
        break;
    case 89:  // the default rule, which the tables never accept
        engine::yy_fatal_error("flex scanner jammed");
    default:  // 90 and numbers outside 1..102
        engine::yy_fatal_error("fatal flex scanner internal error--no action found");
    }
    // clang-format on
    if (result != engine::action_continues) flush(ctx, run);
    return result;
}

#undef QS_CALL

// Appends what waits, for the loop.
inline void flush(engine_state *engine, engine::echo_run &run) {
    flush(static_cast<quill_scan_context *>(engine->extra), run);
}

}  // namespace quillscan::rules
