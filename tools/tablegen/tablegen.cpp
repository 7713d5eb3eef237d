// The generator's pipeline, from rule lists to checked tables.
#include "tablegen.h"

#include "byte_classes.h"
#include "pattern_parser.h"
#include "position_automaton.h"
#include "subset_construction.h"
#include "table_checks.h"
#include "table_layout.h"

namespace quillscan::tablegen {

namespace {

table_build refused(std::string message) {
    return {std::nullopt, std::move(message)};
}

}  // namespace

table_build build_rule_tables(std::span<const rule_definition> rules,
                              std::span<const subpattern_definition> subpatterns,
                              const rule_set_shape &shape) {
    if (refusal bad = check_rule_numbers(rules, shape)) return refused(*bad);
    const auto patterns = parse_rules(rules, subpatterns);
    if (!patterns) return refused(patterns.error);
    const auto classes = partition_bytes(collect_byte_sets(*patterns));
    if (!classes) return refused(classes.error);
    const position_automaton automaton = build_automaton(*patterns, shape.condition_count);
    const state_graph states = construct_states(automaton, *classes);
    auto tables = lay_out_tables(*classes, states, shape);
    if (!tables) return refused(tables.error);
    if (refusal bad = check_tables(*tables, *classes, lowest_rule_by_row(states, shape), rules))
        return refused(*bad);
    auto walked = lay_out_walk(std::move(*tables));
    if (!walked) return refused(walked.error);
    return {std::move(*walked), {}};
}

}  // namespace quillscan::tablegen
