// What the matching loop needs from the rules: the action of a matched rule, which the rules
// layer defines; the engine knows nothing else of them. (The condition a run starts in the loop
// reads from rule_dispatch.h, with the dispatcher it inlines.)
#pragma once

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// Returned by an action that lets matching go on; any other value ends the loop with it.
inline constexpr int action_continues = -1;

// Echoed bytes that wait to be appended together (note [coalesced echoes] in the rules'
// action_support.h). The loop keeps one across the tokens of a run and hands it to every
// action; only the rules look inside.
struct echo_run {
    const char *from = nullptr;  // the first waiting byte, in the current source's scan text
    const char *to = nullptr;    // one past the last waiting byte; from == to: none waits
};

// Runs the action numbered action with nothing waiting: a rule 1..88, or the end-of-input
// action 91 + k of condition k. Returns action_continues or the value the loop returns. (The
// loop inlines the rules' dispatcher instead, rule_dispatch.h, and keeps its run across
// tokens.)
int run_action(engine_state *engine, int action);

}  // namespace quillscan::engine
