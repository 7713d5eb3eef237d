// Expands each rule list by itself, so the full-set tests do not depend on all_rules.def.
#include "test_rule_sets.h"

namespace quillscan::tablegen::testing {

namespace {

// Drops the action, so only number, conditions and pattern reach the table; the trailing comma
// lets entries from several .def files join into one initializer.
#define QS_RULE(number, conditions, pattern, action) {number, conditions, pattern},
#define QS_SUBPATTERN(name, pattern) {#name, pattern},

// Rules stand in include order, and a new rule file must be added here by hand to be covered.
constexpr rule_definition full_rules[] = {
#include "block_comments.def"
#include "dollar_quotes_identifiers.def"
#include "numbers_words.def"
#include "operators.def"
#include "single_quoted_literals.def"
#include "statement_structure.def"
#include "variable_references.def"
};

// Expands the same file a second time, so the macros must stay defined until after the last table.
constexpr rule_definition structure_rules[] = {
#include "statement_structure.def"
};

constexpr subpattern_definition subpatterns[] = {
#include "subpatterns.def"
};

#undef QS_SUBPATTERN
#undef QS_RULE

}  // namespace

// The span views a static array, so it stays valid after the call.
std::span<const rule_definition> full_rule_set() {
    return full_rules;
}
std::span<const rule_definition> statement_structure_rules() {
    return structure_rules;
}
std::span<const subpattern_definition> named_subpatterns() {
    return subpatterns;
}

}  // namespace quillscan::tablegen::testing
