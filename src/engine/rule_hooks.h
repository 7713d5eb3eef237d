// What the matching loop needs from the rules: the condition a run starts in, and the action
// of a matched rule. The rules layer defines both; the engine knows nothing else of them.
#pragma once

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// Returned by an action that lets matching go on; any other value ends the loop with it.
inline constexpr int action_continues = -1;

// The condition (0..11) in which a run of the matching loop starts, read from the owner.
int entry_condition(engine_state *engine);

// Runs the action numbered action: a rule 1..88, or the end-of-input action 91 + k of
// condition k. Returns action_continues or the value the loop returns.
int run_action(engine_state *engine, int action);

}  // namespace quillscan::engine
