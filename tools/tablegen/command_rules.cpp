// Expands the command lexer's rule list into plain data for the generator (actions are dropped).
#include "command_conditions.h"
#include "rule_sets.h"

namespace quillscan::tablegen {
namespace {

using namespace quillscan::commands;

// Includes the .def lists under macros that turn each entry into an array element, and hands the
// arrays out as spans. The order of the includes matters: parse_subpatterns resolves only names
// defined earlier, so command_subpatterns.def cannot use names from subpatterns.def.
constexpr subpattern_definition subpatterns[] = {
#define QS_SUBPATTERN(name, pattern) {#name, pattern},
#include "command_subpatterns.def"
#include "subpatterns.def"
#undef QS_SUBPATTERN
};

// The macro never expands its action argument, so names used there need no declaration here.
constexpr rule_definition rules[] = {
#define QS_RULE(number, conditions, pattern, action) {number, conditions, pattern},
#include "command_rules.def"
#undef QS_RULE
};

}  // namespace

std::span<const rule_definition> command_rules() {
    return rules;
}
std::span<const subpattern_definition> command_subpatterns() {
    return subpatterns;
}

const rule_set_shape command_shape{commands::condition_count,   commands::condition_names,
                                   commands::highest_rule,      "src/commands/*.def",
                                   "quillscan::command_tables", "command_tables.h"};

}  // namespace quillscan::tablegen
