// Parses the rule notation into a pattern tree: byte sets, sequences, alternatives and counted
// repetition, with every {name} written out in place as one group.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_set.h"
#include "checked.h"
#include "conditions.h"
#include "rule_definition.h"

namespace quillscan::tablegen {

inline constexpr int unbounded = -1;  // upper bound of *, + and {n,}

struct pattern_node {
    enum class kind {
        empty,     // the empty text: an empty group or alternative
        bytes,     // one byte out of `set`
        sequence,  // the children one after another
        choice,    // any one of the children
        repeat,    // the one child, from `min` to `max` times
    };

    kind type = kind::empty;
    byte_set set;                        // kind::bytes: a literal byte, a [set] or the full stop
    std::vector<pattern_node> children;  // sequence and choice: two or more; repeat: one
    int min = 0;                         // kind::repeat: lower bound
    int max = 0;                         // kind::repeat: upper bound, or unbounded
};

struct parsed_rule {
    int number;                // as in the rule list
    condition_set conditions;  // as in the rule list
    pattern_node pattern;      // sub-patterns already written out
};

// Sub-pattern trees by name. A sub-pattern may use only the ones listed before it, so no name can
// stand for itself.
using named_patterns = std::map<std::string, pattern_node, std::less<>>;

// The error says "offset N: ..." with N counted in bytes from the start of `text`.
checked<pattern_node> parse_pattern(std::string_view text, const named_patterns &names);

checked<named_patterns> parse_subpatterns(std::span<const subpattern_definition> subpatterns);

// Errors name the rule or the sub-pattern, the offset and the pattern text.
checked<std::vector<parsed_rule>> parse_rules(std::span<const rule_definition> rules,
                                              std::span<const subpattern_definition> subpatterns);

}  // namespace quillscan::tablegen
