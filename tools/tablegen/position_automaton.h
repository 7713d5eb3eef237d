// The nondeterministic automaton of the rules: one position per byte set of every pattern, with
// counted repetition written out as copies, so that no position needs a counter.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "byte_set.h"
#include "conditions.h"
#include "pattern_parser.h"

namespace quillscan::tablegen {

struct automaton_position {
    byte_set bytes;           // a byte enters this position when it is in the set; empty for starts
    int rule;                 // the rule whose pattern holds the position
    bool completes;           // the rule's pattern is complete once this position is entered
    std::vector<int> follow;  // positions the next byte may enter, ascending
};

struct position_automaton {
    std::vector<automaton_position> positions;
    std::vector<std::vector<int>> starts;  // [k]: start positions of condition k's rules
};

position_automaton build_automaton(std::span<const parsed_rule> rules, int condition_count);

}  // namespace quillscan::tablegen
