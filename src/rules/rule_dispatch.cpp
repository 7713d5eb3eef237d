// The dispatcher: the rule lists expanded a second time, into a switch from rule number to
// action. A rule number written twice is a duplicate case label, and so a compile error.
#include "comment_actions.h"
#include "dollar_identifier_actions.h"
#include "engine_fatal.h"
#include "literal_actions.h"
#include "number_actions.h"
#include "operator_actions.h"
#include "rule_hooks.h"
#include "statement_actions.h"
#include "variable_actions.h"

namespace quillscan::engine {

int entry_condition(engine_state *engine) {
    return static_cast<quill_scan_context *>(engine->extra)->saved_condition;
}

int run_action(engine_state *engine, int action) {
    auto *ctx = static_cast<quill_scan_context *>(engine->extra);
    // clang-format off
    switch (action) {
#define QS_RULE(number, conditions, pattern, act) \
    case number: return rules::act(ctx, engine);
#include "all_rules.def"
#undef QS_RULE
    // The end-of-input actions of the twelve conditions (91 + k) are one and the same.
    case 91: case 92: case 93: case 94: case 95: case 96:
    case 97: case 98: case 99: case 100: case 101: case 102:
        return rules::end_of_input(ctx, engine);
    default:
        yy_fatal_error("fatal flex scanner internal error--no action found");
    }
    // clang-format on
}

}  // namespace quillscan::engine
