// What the table generator knows of a rule: its number, the conditions it is active in and its
// pattern. The actions stay with the library; the generator never sees them.
#pragma once

#include <span>
#include <string_view>

#include "conditions.h"

namespace quillscan::tablegen {

struct rule_definition {
    int number;                // 1..88; lower numbers win ties between equally long matches
    condition_set conditions;  // QS_IN(...) bits of the conditions where the rule is active
    std::string_view pattern;  // in the rule notation, may use {sub_pattern} names
};

struct subpattern_definition {
    std::string_view name;     // lower-case letters and underscores
    std::string_view pattern;  // in the rule notation; may use earlier sub-patterns
};

// The library's own rule set, expanded from src/rules/all_rules.def.
std::span<const rule_definition> project_rules();
std::span<const subpattern_definition> project_subpatterns();

}  // namespace quillscan::tablegen
