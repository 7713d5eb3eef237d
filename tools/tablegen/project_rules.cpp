// Expands the library's rule lists into plain data for the generator (actions are dropped).
#include "rule_definition.h"

namespace quillscan::tablegen {
namespace {

constexpr subpattern_definition subpatterns[] = {
#define QS_SUBPATTERN(name, pattern) {#name, pattern},
#include "subpatterns.def"
#undef QS_SUBPATTERN
};

constexpr rule_definition rules[] = {
#define QS_RULE(number, conditions, pattern, action) {number, conditions, pattern},
#include "all_rules.def"
#undef QS_RULE
};

}  // namespace

std::span<const rule_definition> project_rules() {
    return rules;
}
std::span<const subpattern_definition> project_subpatterns() {
    return subpatterns;
}

}  // namespace quillscan::tablegen
