// Rule sets for the generator's tests, expanded from the library's .def files: the complete set
// (whatever all_rules.def happens to include) and the statement-structure rules alone.
#pragma once

#include <span>

#include "rule_definition.h"

namespace quillscan::tablegen::testing {

std::span<const rule_definition> full_rule_set();
std::span<const rule_definition> statement_structure_rules();
std::span<const subpattern_definition> named_subpatterns();

}  // namespace quillscan::tablegen::testing
