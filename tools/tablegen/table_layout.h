// Lays the automaton out as the engine's tables, around the fixed rows (note [fixed rows]).
#pragma once

#include <vector>

#include "byte_classes.h"
#include "checked.h"
#include "subset_construction.h"
#include "tablegen.h"

namespace quillscan::tablegen {

// The row of each state of the graph.
int row_of_state(int state, const rule_set_shape &shape);

// Refuses when a row number would not fit the tables' signed 16-bit entries.
checked<rule_tables> lay_out_tables(const byte_classes &classes, const state_graph &graph,
                                    const rule_set_shape &shape);

// Fills tables.walk from tables.next_state (note [walk layout]), or refuses when the offsets
// would not fit its entries.
checked<rule_tables> lay_out_walk(rule_tables tables);

// [row]: the lowest rule with a position in the row's state, 0 for none; for the checks' messages.
std::vector<int> lowest_rule_by_row(const state_graph &graph, const rule_set_shape &shape);

}  // namespace quillscan::tablegen
