// Checks of the rule numbers and of the finished tables. A failing property is reported with the
// shortest byte path that shows it, found breadth first over the tables the engine will walk.
#include "table_checks.h"

#include <deque>
#include <set>
#include <string>

#include "byte_text.h"

namespace quillscan::tablegen {

namespace {

std::string rule_label(int number) {
    return "rule " + std::to_string(number);
}
std::string row_label(int row) {
    return "row " + std::to_string(row);
}

bool is_copy_row(int row) {
    return row >= 2 && row <= copy_row(condition_count - 1) && row % 2 == 0;
}

// A transition may lead only to a row that can be entered by a byte: not row 0, not a copy,
// not row 25 except through column 0.
bool is_enterable(const rule_tables &tables, int row) {
    return row > 0 && row < tables.state_count && row != end_of_buffer_state && !is_copy_row(row);
}

refusal check_fixed_rows(const rule_tables &tables) {
    if (tables.class_count < 1 || tables.class_count > largest_class_count)
        return std::to_string(tables.class_count) + " byte classes; yy_ec allows 1 to 255";
    if (tables.state_count < first_free_row)
        return std::to_string(tables.state_count) + " rows; rows 0 to 25 are fixed";
    if (tables.byte_class[0] != end_of_buffer_column) return "NUL does not map to column 0";
    for (int c = 0; c < tables.columns(); ++c) {
        if (tables.next(0, c) != 0) return row_label(0) + " holds a non-zero entry";
        if (tables.next(end_of_buffer_state, c) != -end_of_buffer_state)
            return row_label(end_of_buffer_state) + " holds an entry other than -25";
        for (int k = 0; k < condition_count; ++k) {
            const int start = tables.next(start_row(k), c);
            if (tables.next(copy_row(k), c) != (start > 0 ? start : -copy_row(k)))
                return row_label(copy_row(k)) + " is no copy of " + row_label(start_row(k));
        }
    }
    for (int row = 1; row < tables.state_count; ++row) {
        if (row == end_of_buffer_state) continue;
        if (tables.next(row, end_of_buffer_column) != end_of_buffer_state)
            return row_label(row) + ": column 0 does not lead to row 25";
        for (int c = 1; c < tables.columns(); ++c) {
            const int entry = tables.next(row, c);
            if (entry <= 0 && entry != -row)
                return row_label(row) + ", column " + std::to_string(c) + ": " +
                       std::to_string(entry) + " ends a match in another row";
            if (entry > 0 && !is_enterable(tables, entry))
                return row_label(row) + ", column " + std::to_string(c) + " leads to " +
                       row_label(entry) + ", which is never entered";
        }
    }
    return std::nullopt;
}

refusal check_accept_values(const rule_tables &tables) {
    for (int k = 0; k < condition_count; ++k)
        if (tables.accept[copy_row(k)] != tables.accept[start_row(k)])
            return row_label(copy_row(k)) + " accepts another rule than " + row_label(start_row(k));
    for (int row = 0; row < tables.state_count; ++row) {
        const int accept = tables.accept[static_cast<std::size_t>(row)];
        if (row == end_of_buffer_state) {
            if (accept != end_of_buffer_action) return row_label(row) + " does not accept 90";
        } else if (accept == default_rule) {
            return row_label(row) + " accepts 89, the default rule (property 3)";
        } else if (accept < 0 || accept > highest_rule) {
            return row_label(row) + " accepts " + std::to_string(accept) + ", which is no rule";
        } else if (row == 0 && accept != 0) {
            return row_label(0) + " accepts a rule";
        }
    }
    return std::nullopt;
}

condition_set conditions_with_rules(std::span<const rule_definition> rules) {
    condition_set conditions = 0;
    for (const rule_definition &rule : rules) conditions |= rule.conditions;
    return conditions;
}

// Property 1 of note [engine properties].
refusal check_start_states(const rule_tables &tables, const byte_classes &classes, int condition) {
    for (const int c : classes.readable_order()) {
        if (tables.next(start_row(condition), c) > 0) continue;
        const std::string byte(1, static_cast<char>(classes.example[c]));
        return std::string(condition_names[condition]) +
               ": no rule matches a token starting with " + described_bytes(byte);
    }
    return std::nullopt;
}

// Property 2 of note [engine properties], reported with the shortest path to a failing state.
refusal check_reachable_states(const rule_tables &tables, const byte_classes &classes,
                               std::span<const int> lowest_rule_by_row, int condition) {
    const int start = start_row(condition);
    const std::vector<int> order = classes.readable_order();
    std::vector<std::string> path_to(static_cast<std::size_t>(tables.state_count));
    std::vector<bool> seen(static_cast<std::size_t>(tables.state_count), false);
    std::deque<int> queue{start};
    seen[start] = true;
    while (!queue.empty()) {
        const int row = queue.front();
        queue.pop_front();
        for (const int c : order) {
            const int next = tables.next(row, c);
            if (next <= 0 || seen[next]) continue;
            seen[next] = true;
            path_to[next] = path_to[row] + static_cast<char>(classes.example[c]);
            if (tables.accept[static_cast<std::size_t>(next)] == 0 && next != start)
                return rule_label(lowest_rule_by_row[next]) + " in " + condition_names[condition] +
                       ": the prefix " + described_bytes(path_to[next]) + " is matched by no rule";
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace

refusal check_rule_numbers(std::span<const rule_definition> rules) {
    std::set<int> seen;
    for (const rule_definition &rule : rules) {
        const std::string label = rule_label(rule.number);
        if (rule.number == default_rule)
            return label + ": 89 is the engine's default rule, which no pattern may take";
        if (rule.number >= end_of_buffer_action && rule.number <= last_engine_action)
            return label + ": 90 to 102 are the engine's own actions; rules are 1 to 88";
        if (rule.number < 1 || rule.number > highest_rule)
            return label + ": rule numbers are 1 to 88";
        if (!seen.insert(rule.number).second) return label + " is defined twice";
        if (rule.conditions == 0) return label + " is active in no condition";
        if (rule.conditions >> condition_count != 0)
            return label + " names a condition beyond the twelve";
    }
    return std::nullopt;
}

refusal check_tables(const rule_tables &tables, const byte_classes &classes,
                     std::span<const int> lowest_rule_by_row,
                     std::span<const rule_definition> rules) {
    if (refusal bad = check_fixed_rows(tables)) return bad;
    if (refusal bad = check_accept_values(tables)) return bad;
    const condition_set active = conditions_with_rules(rules);
    for (int k = 0; k < condition_count; ++k) {
        if (!(active & QS_IN(k))) continue;
        if (refusal bad = check_start_states(tables, classes, k)) return bad;
        if (refusal bad = check_reachable_states(tables, classes, lowest_rule_by_row, k))
            return bad;
    }
    return std::nullopt;
}

}  // namespace quillscan::tablegen
