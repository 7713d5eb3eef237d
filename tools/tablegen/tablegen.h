// The rule-table generator: builds the matching engine's tables (class map, next-state table,
// accept table, and the next-state table laid out for walking) from the rule lists, checks what
// the engine relies on, and writes them out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rule_definition.h"

namespace quillscan::tablegen {

// note [fixed rows]: the engine finds a condition's start state by arithmetic and a NUL's way
// out by convention, so some rows mean the same in every table set. With K conditions (a rule
// set's shape, below; 12 for the SQL rules, whose numbers are given in brackets):
//   row 0                never entered; all zeros, accept 0
//   row 2k+1             the start state of condition k
//   row 2k+2             a copy of row 2k+1, never entered (see below)
//   row 2K+1 [25]        end of buffer: every entry its negated number, accept highest rule + 2
//   rows 2K+2 [26] on    every other state
// Column 0 is the end-of-buffer column: a NUL byte leads from every row but 0 and the end-of-
// buffer row into that row, which takes the NUL and ends the match. An entry of 0 or below ends
// the match in the row that holds it, so it is always that row's negated number; a copy row
// keeps that rule too and so differs from its start row where the start row ends a match. That
// happens only in a condition without rules (with a partial rule set); a full set's start rows
// end no match. The action numbers above the rules are the engine's: highest + 1 [89] the
// default rule, highest + 2 [90] the end of the buffer, highest + 3 + k [91 + k] the end of
// input in condition k.
//
// note [engine properties]: the engine keeps no accepting position and never backs up, which is
// sound only because the tables have, in every condition that has rules:
//   1. a transition from the start state in every column: each match takes at least one byte;
//   2. an accepted rule in every state a byte leads to: a match always ends accepting;
//   3. no state accepting the default rule.
// A condition without rules (a partial rule set) is never entered and is exempt.

// What a rule set fixes of its tables' layout: how many conditions it has and how high its
// rule numbers go (note [fixed rows]).
struct rule_set_shape {
    int condition_count;                 // conditions 0..condition_count - 1
    const char *const *condition_names;  // [k]: the name messages use for condition k
    int highest_rule;                    // rules are numbered 1..highest_rule
    const char *rule_lists;              // where the rules live, for the banner
    const char *table_namespace;         // namespace of the generated tables
    const char *header_name;             // file name the generated source includes

    constexpr int default_rule() const { return highest_rule + 1; }
    constexpr int end_of_buffer_action() const { return highest_rule + 2; }
    constexpr int first_end_of_input_action() const { return highest_rule + 3; }
    constexpr int last_engine_action() const { return highest_rule + 2 + condition_count; }
    constexpr int end_of_buffer_state() const { return 2 * condition_count + 1; }
    constexpr int first_free_row() const { return 2 * condition_count + 2; }
    constexpr bool is_copy_row(int row) const {
        return row >= 2 && row < end_of_buffer_state() && row % 2 == 0;
    }
};

// The SQL rules' shape; their numbers below are what the library's own engine is built on.
inline constexpr rule_set_shape sql_shape{condition_count,   condition_names,     88,
                                          "src/rules/*.def", "quillscan::tables", "rule_tables.h"};
inline constexpr int highest_rule = sql_shape.highest_rule;    // rules are 1..88
inline constexpr int default_rule = sql_shape.default_rule();  // the engine's "jammed" action
inline constexpr int end_of_buffer_action = sql_shape.end_of_buffer_action();
inline constexpr int last_engine_action = sql_shape.last_engine_action();  // 91 + k
inline constexpr int end_of_buffer_state = sql_shape.end_of_buffer_state();
inline constexpr int first_free_row = sql_shape.first_free_row();
inline constexpr int end_of_buffer_column = 0;
constexpr int start_row(int condition) {
    return 2 * condition + 1;
}
constexpr int copy_row(int condition) {
    return 2 * condition + 2;
}

// note [walk layout]: the engine steps through yy_walk, the next-state table again with every
// row padded to a power-of-two width (1 << walk_shift columns, the padding 0 and never read)
// and every entry scaled by that width: a positive entry is the offset of the next row, one of
// 0 or below the negated offset of the row itself. A step is then an add and a load, and a
// state's number is its offset shifted right. Offsets must fit the signed 16-bit entries.
struct rule_tables {
    std::array<std::uint8_t, 256> byte_class;  // yy_ec; NUL maps to column 0, its data class is 1
    int class_count;                       // data classes 1..class_count; column 0 = end of buffer
    int state_count;                       // rows, row 0 included
    std::vector<std::int16_t> next_state;  // yy_nxt, row-major, (class_count + 1) per row
    std::vector<std::int16_t> accept;      // yy_accept, one per row
    int walk_shift;                        // rows of yy_walk are 1 << walk_shift wide
    std::vector<std::int16_t> walk;        // yy_walk (note [walk layout]), row-major
    rule_set_shape shape;                  // the rule set's conditions and numbers

    int columns() const { return class_count + 1; }
    std::int16_t next(int state, int column) const {
        return next_state[static_cast<std::size_t>(state * columns() + column)];
    }
};

struct table_build {
    std::optional<rule_tables> tables;  // empty when the generator refused
    std::string error;                  // why: names the rule, the condition and a byte path
};

// Builds the tables of a rule set of the given shape; the SQL rules' shape by default.
table_build build_rule_tables(std::span<const rule_definition> rules,
                              std::span<const subpattern_definition> subpatterns,
                              const rule_set_shape &shape = sql_shape);

// The text of the generated rule_tables.h and of the source file that defines its tables.
std::string emit_tables_header(const rule_tables &tables);
std::string emit_tables_source(const rule_tables &tables);

}  // namespace quillscan::tablegen
