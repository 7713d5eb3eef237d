// Numbers the states and fills yy_ec, yy_nxt and yy_accept (note [fixed rows]).
#include "table_layout.h"

#include <limits>
#include <string>

namespace quillscan::tablegen {

int row_of_state(int state, const rule_set_shape &shape) {
    const int conditions = shape.condition_count;
    return state < conditions ? start_row(state) : shape.first_free_row() + state - conditions;
}

namespace {

// The start states always come first, so every graph has one per condition and the fixed rows
// exist.
int row_count(const state_graph &graph, const rule_set_shape &shape) {
    return shape.first_free_row() + static_cast<int>(graph.states.size()) - shape.condition_count;
}

}  // namespace

checked<rule_tables> lay_out_tables(const byte_classes &classes, const state_graph &graph,
                                    const rule_set_shape &shape) {
    const int state_count = row_count(graph, shape);
    const int end_row = shape.end_of_buffer_state();
    if (state_count - 1 > std::numeric_limits<std::int16_t>::max())
        return checked<rule_tables>::refuse(
            "the rules need " + std::to_string(state_count) +
            " rows; state numbers must fit the tables' signed 16-bit entries");

    rule_tables tables{};
    tables.class_count = classes.count;
    tables.state_count = state_count;
    tables.shape = shape;
    for (int b = 0; b < byte_values; ++b) tables.byte_class[b] = classes.class_of[b];
    tables.byte_class[0] = end_of_buffer_column;

    const int columns = tables.columns();
    tables.next_state.assign(static_cast<std::size_t>(state_count * columns), 0);
    tables.accept.assign(static_cast<std::size_t>(state_count), 0);
    auto entry = [&](int row, int column) -> std::int16_t & {
        return tables.next_state[static_cast<std::size_t>(row * columns + column)];
    };

    for (int s = 0; s < static_cast<int>(graph.states.size()); ++s) {
        const automaton_state &state = graph.states[s];
        const int row = row_of_state(s, shape);
        entry(row, end_of_buffer_column) = static_cast<std::int16_t>(end_row);
        for (int c = 1; c <= classes.count; ++c) {
            const int next = state.next[c];
            entry(row, c) =
                static_cast<std::int16_t>(next == no_state ? -row : row_of_state(next, shape));
        }
        tables.accept[row] = static_cast<std::int16_t>(state.accepted_rule);
    }
    for (int k = 0; k < shape.condition_count; ++k) {
        for (int c = 0; c < columns; ++c) {
            const std::int16_t start = entry(start_row(k), c);
            entry(copy_row(k), c) = static_cast<std::int16_t>(start > 0 ? start : -copy_row(k));
        }
        tables.accept[copy_row(k)] = tables.accept[start_row(k)];
    }
    for (int c = 0; c < columns; ++c) entry(end_row, c) = static_cast<std::int16_t>(-end_row);
    tables.accept[end_row] = static_cast<std::int16_t>(shape.end_of_buffer_action());
    return {std::move(tables), {}};
}

checked<rule_tables> lay_out_walk(rule_tables tables) {
    int shift = 0;
    while ((1 << shift) < tables.columns()) ++shift;
    const long width = 1L << shift;
    // The lowest entry, -(state_count - 1) * width, and the highest, just above it, must fit.
    if ((tables.state_count - 1) * width > std::numeric_limits<std::int16_t>::max())
        return checked<rule_tables>::refuse(
            std::to_string(tables.state_count) + " rows of " + std::to_string(width) +
            " columns; the walk table's row offsets must fit its signed 16-bit entries");
    tables.walk_shift = shift;
    tables.walk.assign(static_cast<std::size_t>(tables.state_count * width), 0);
    for (int row = 0; row < tables.state_count; ++row)
        for (int c = 0; c < tables.columns(); ++c)
            tables.walk[static_cast<std::size_t>(row * width + c)] =
                static_cast<std::int16_t>(tables.next(row, c) * width);
    return {std::move(tables), {}};
}

std::vector<int> lowest_rule_by_row(const state_graph &graph, const rule_set_shape &shape) {
    std::vector<int> rules(static_cast<std::size_t>(row_count(graph, shape)), 0);
    for (int s = 0; s < static_cast<int>(graph.states.size()); ++s)
        rules[row_of_state(s, shape)] = graph.states[s].lowest_rule;
    return rules;
}

}  // namespace quillscan::tablegen
