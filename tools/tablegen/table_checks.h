// The checks that stand between the generator and its output: the rule numbers before anything
// is built, and afterwards everything the engine relies on in the finished tables.
#pragma once

#include <span>

#include "byte_classes.h"
#include "checked.h"
#include "rule_definition.h"
#include "tablegen.h"

namespace quillscan::tablegen {

// Numbers 1..highest (88 for SQL), each once; every rule active in some condition, and only in
// the shape's conditions.
refusal check_rule_numbers(std::span<const rule_definition> rules, const rule_set_shape &shape);

// The fixed rows, the accept values and note [engine properties], in each condition that
// has rules (a condition without rules is never entered). `lowest_rule_by_row` names the rule a
// message should blame for a row.
refusal check_tables(const rule_tables &tables, const byte_classes &classes,
                     std::span<const int> lowest_rule_by_row,
                     std::span<const rule_definition> rules);

}  // namespace quillscan::tablegen
