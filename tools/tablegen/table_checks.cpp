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

std::string number(int n) {
    return std::to_string(n);
}

// "the twelve": condition counts read as words in messages.
std::string count_words(int n) {
    static constexpr const char *words[] = {"none", "one",    "two",   "three", "four",
                                            "five", "six",    "seven", "eight", "nine",
                                            "ten",  "eleven", "twelve"};
    return n >= 0 && n <= 12 ? words[n] : number(n);
}

// A transition may lead only to a row that can be entered by a byte: not row 0, not a copy,
// not the end-of-buffer row except through column 0.
bool is_enterable(const rule_tables &tables, int row) {
    return row > 0 && row < tables.state_count && row != tables.shape.end_of_buffer_state() &&
           !tables.shape.is_copy_row(row);
}

refusal check_fixed_rows(const rule_tables &tables) {
    const rule_set_shape &shape = tables.shape;
    const int end_row = shape.end_of_buffer_state();
    if (tables.class_count < 1 || tables.class_count > largest_class_count)
        return number(tables.class_count) + " byte classes; yy_ec allows 1 to 255";
    if (tables.state_count < shape.first_free_row())
        return number(tables.state_count) + " rows; rows 0 to " + number(end_row) + " are fixed";
    if (tables.byte_class[0] != end_of_buffer_column) return "NUL does not map to column 0";
    for (int c = 0; c < tables.columns(); ++c) {
        if (tables.next(0, c) != 0) return row_label(0) + " holds a non-zero entry";
        if (tables.next(end_row, c) != -end_row)
            return row_label(end_row) + " holds an entry other than " + number(-end_row);
        for (int k = 0; k < shape.condition_count; ++k) {
            const int start = tables.next(start_row(k), c);
            if (tables.next(copy_row(k), c) != (start > 0 ? start : -copy_row(k)))
                return row_label(copy_row(k)) + " is no copy of " + row_label(start_row(k));
        }
    }
    for (int row = 1; row < tables.state_count; ++row) {
        if (row == end_row) continue;
        if (tables.next(row, end_of_buffer_column) != end_row)
            return row_label(row) + ": column 0 does not lead to row " + number(end_row);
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
    const rule_set_shape &shape = tables.shape;
    for (int k = 0; k < shape.condition_count; ++k)
        if (tables.accept[copy_row(k)] != tables.accept[start_row(k)])
            return row_label(copy_row(k)) + " accepts another rule than " + row_label(start_row(k));
    for (int row = 0; row < tables.state_count; ++row) {
        const int accept = tables.accept[static_cast<std::size_t>(row)];
        if (row == shape.end_of_buffer_state()) {
            if (accept != shape.end_of_buffer_action())
                return row_label(row) + " does not accept " + number(shape.end_of_buffer_action());
        } else if (accept == shape.default_rule()) {
            return row_label(row) + " accepts " + number(shape.default_rule()) +
                   ", the default rule (property 3)";
        } else if (accept < 0 || accept > shape.highest_rule) {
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
        return std::string(tables.shape.condition_names[condition]) +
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
                return rule_label(lowest_rule_by_row[next]) + " in " +
                       tables.shape.condition_names[condition] + ": the prefix " +
                       described_bytes(path_to[next]) + " is matched by no rule";
            queue.push_back(next);
        }
    }
    return std::nullopt;
}

}  // namespace

refusal check_rule_numbers(std::span<const rule_definition> rules, const rule_set_shape &shape) {
    std::set<int> seen;
    const std::string highest = number(shape.highest_rule);
    for (const rule_definition &rule : rules) {
        const std::string label = rule_label(rule.number);
        if (rule.number == shape.default_rule())
            return label + ": " + number(shape.default_rule()) +
                   " is the engine's default rule, which no pattern may take";
        if (rule.number >= shape.end_of_buffer_action() &&
            rule.number <= shape.last_engine_action())
            return label + ": " + number(shape.end_of_buffer_action()) + " to " +
                   number(shape.last_engine_action()) +
                   " are the engine's own actions; rules are 1 to " + highest;
        if (rule.number < 1 || rule.number > shape.highest_rule)
            return label + ": rule numbers are 1 to " + highest;
        if (!seen.insert(rule.number).second) return label + " is defined twice";
        if (rule.conditions == 0) return label + " is active in no condition";
        if (rule.conditions >> shape.condition_count != 0)
            return label + " names a condition beyond the " + count_words(shape.condition_count);
    }
    return std::nullopt;
}

refusal check_tables(const rule_tables &tables, const byte_classes &classes,
                     std::span<const int> lowest_rule_by_row,
                     std::span<const rule_definition> rules) {
    if (refusal bad = check_fixed_rows(tables)) return bad;
    if (refusal bad = check_accept_values(tables)) return bad;
    const condition_set active = conditions_with_rules(rules);
    for (int k = 0; k < tables.shape.condition_count; ++k) {
        if (!(active & QS_IN(k))) continue;
        if (refusal bad = check_start_states(tables, classes, k)) return bad;
        if (refusal bad = check_reachable_states(tables, classes, lowest_rule_by_row, k))
            return bad;
    }
    return std::nullopt;
}

}  // namespace quillscan::tablegen
