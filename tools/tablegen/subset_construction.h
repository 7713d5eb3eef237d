// The deterministic automaton of the rules: sets of positions, one transition per byte class.
#pragma once

#include <vector>

#include "byte_classes.h"
#include "position_automaton.h"

namespace quillscan::tablegen {

inline constexpr int no_state = -1;

struct automaton_state {
    std::vector<int> positions;  // ascending; empty only for the start of a condition without rules
    std::vector<int> next;       // [c], c in 1..class count: the next state or no_state; [0] unused
    int accepted_rule;           // lowest rule whose pattern is complete here, 0 for none
    int lowest_rule;             // lowest rule with a position here, 0 for none
};

struct state_graph {
    // [k] for k below the condition count is the start state of condition k; the others follow in
    // the order the construction met them, breadth first.
    std::vector<automaton_state> states;
};

state_graph construct_states(const position_automaton &automaton, const byte_classes &classes);

}  // namespace quillscan::tablegen
