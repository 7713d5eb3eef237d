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
#include "literal_actions.h"
#include "number_actions.h"
#include "operator_actions.h"
#include "statement_actions.h"
#include "variable_actions.h"

namespace quillscan::rules {

inline constexpr int action_count = 103;  // rules 1..88, 89, 90, the end-of-input actions 91..102

// The rules whose action is echo and nothing else, read from the rule lists.
inline constexpr std::array<bool, action_count> echo_only = [] {
    std::array<bool, action_count> table{};
#define QS_RULE(number, conditions, pattern, act) table[number] = std::string_view(#act) == "echo";
#include "all_rules.def"
#undef QS_RULE
    return table;
}();

// Puts the token [from, to) into the waiting run when its rule would do just that: an echo-only
// rule, or separation that is kept. Otherwise the loop delimits the token and runs its action.
inline bool echo_in_place(engine_state *engine, int action, engine::echo_run &run, const char *from,
                          const char *to) {
    if (!coalesce_echoes) return false;
    auto *ctx = static_cast<quill_scan_context *>(engine->extra);
    if (!echo_only[action] && !(action == separation_rule && separation_is_kept(ctx, run, from)))
        return false;
    append(ctx, run, from, static_cast<int>(to - from));
    return true;
}

// An action that takes the waiting run extends it; any other first gets what waits appended.
#define QS_CALL(act)                                       \
    [](auto *c, auto *e, auto &r) {                        \
        if constexpr (requires { rules::act(c, e, r); }) { \
            return rules::act(c, e, r);                    \
        } else {                                           \
            rules::flush(c, r);                            \
            return rules::act(c, e);                       \
        }                                                  \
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
