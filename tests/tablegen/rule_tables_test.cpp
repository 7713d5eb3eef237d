// The tables built from the library's rules: their classes, fixed rows and the engine's three
// properties, for the full rule set and for the statement-structure rules alone; and the
// generated text.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "table_layout.h"
#include "tablegen.h"
#include "test_rule_sets.h"

namespace quillscan::tablegen {
namespace {

using testing::full_rule_set;
using testing::named_subpatterns;
using testing::statement_structure_rules;

const rule_tables &full_tables() {
    static const table_build build = build_rule_tables(full_rule_set(), named_subpatterns());
    EXPECT_TRUE(build.tables) << build.error;
    return *build.tables;
}

std::string bytes_in_class(const rule_tables &tables, int data_class) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        const int c = b == 0 ? 1 : tables.byte_class[b];  // NUL's data class is 1
        if (c == data_class) bytes += static_cast<char>(b);
    }
    return bytes;
}

std::string byte_range(int first, int last) {
    std::string bytes;
    for (int b = first; b <= last; ++b) bytes += static_cast<char>(b);
    return bytes;
}

condition_set conditions_of(std::span<const rule_definition> rules) {
    condition_set conditions = 0;
    for (const rule_definition &rule : rules) conditions |= rule.conditions;
    return conditions;
}

// The engine's view, checked here independently of the generator's own checks: from every start
// state of a condition with rules, each class has a transition (property 1) and every state
// reached accepts a rule (property 2); no row accepts 89 (property 3); and every row other than
// 0 and the copies is entered from some start state.
void expect_engine_properties(const rule_tables &tables, condition_set conditions) {
    std::vector<bool> entered(static_cast<std::size_t>(tables.state_count), false);
    for (int k = 0; k < condition_count; ++k) {
        const int start = start_row(k);
        entered[start] = true;
        if (!(conditions & QS_IN(k))) continue;
        for (int c = 0; c < tables.columns(); ++c)
            EXPECT_GT(tables.next(start, c), 0) << condition_names[k] << ", column " << c;
        std::vector<bool> seen(entered.size(), false);
        std::deque<int> queue{start};
        while (!queue.empty()) {
            const int row = queue.front();
            queue.pop_front();
            for (int c = 0; c < tables.columns(); ++c) {
                const int next = tables.next(row, c);
                if (next <= 0 || seen[next]) continue;
                seen[next] = entered[next] = true;
                EXPECT_NE(tables.accept[next], 0) << condition_names[k] << ", row " << next;
                queue.push_back(next);
            }
        }
    }
    for (int row = 0; row < tables.state_count; ++row) {
        EXPECT_NE(tables.accept[row], default_rule) << "row " << row;
        const bool never_entered = row == 0 || (row <= 24 && row % 2 == 0);
        if (row >= first_free_row || never_entered) {
            EXPECT_EQ(entered[row], !never_entered) << "row " << row;
        }
    }
}

void expect_fixed_rows(const rule_tables &tables) {
    ASSERT_GE(tables.state_count, first_free_row);
    ASSERT_EQ(tables.next_state.size(),
              static_cast<std::size_t>(tables.state_count * tables.columns()));
    ASSERT_EQ(tables.accept.size(), static_cast<std::size_t>(tables.state_count));
    EXPECT_EQ(tables.byte_class[0], 0);
    EXPECT_EQ(tables.accept[0], 0);
    EXPECT_EQ(tables.accept[end_of_buffer_state], end_of_buffer_action);
    for (int c = 0; c < tables.columns(); ++c) {
        EXPECT_EQ(tables.next(0, c), 0) << "column " << c;
        EXPECT_EQ(tables.next(end_of_buffer_state, c), -end_of_buffer_state) << "column " << c;
        for (int k = 0; k < condition_count; ++k) {
            const int start = tables.next(start_row(k), c);
            EXPECT_EQ(tables.next(copy_row(k), c), start > 0 ? start : -copy_row(k))
                << condition_names[k] << ", column " << c;
        }
    }
    for (int k = 0; k < condition_count; ++k)
        EXPECT_EQ(tables.accept[copy_row(k)], tables.accept[start_row(k)]) << condition_names[k];
    for (int row = 1; row < tables.state_count; ++row) {
        if (row != end_of_buffer_state) {
            EXPECT_EQ(tables.next(row, 0), end_of_buffer_state) << "row " << row;
        }
        // An entry of 0 or below ends the match in its own row; so row 0 alone holds zeros.
        for (int c = 1; c < tables.columns(); ++c) {
            if (tables.next(row, c) <= 0) {
                EXPECT_EQ(tables.next(row, c), -row) << "row " << row << ", column " << c;
            }
        }
    }
}

TEST(full_rule_set, has_43_classes_and_the_fixed_rows) {
    const rule_tables &tables = full_tables();
    EXPECT_EQ(tables.class_count, 43);
    EXPECT_EQ(tables.columns(), 44);
    expect_fixed_rows(tables);
}

TEST(full_rule_set, satisfies_the_engine_properties) {
    expect_engine_properties(full_tables(), conditions_of(full_rule_set()));
}

TEST(full_rule_set, classes_group_the_bytes_no_pattern_tells_apart) {
    const rule_tables &tables = full_tables();
    const auto ec = [&](char c) { return tables.byte_class[static_cast<unsigned char>(c)]; };
    EXPECT_EQ(bytes_in_class(tables, 1),
              byte_range(0x00, 0x08) + "\x0b" + byte_range(0x0e, 0x1f) + "\x7f");
    EXPECT_EQ(bytes_in_class(tables, 2), "\t\f ");
    EXPECT_EQ(bytes_in_class(tables, 3), "\n");
    EXPECT_NE(ec('u'), ec('U'));
    EXPECT_NE(ec('x'), ec('X'));
    EXPECT_EQ(ec('e'), ec('E'));  // every pattern names both cases of e
    EXPECT_EQ(bytes_in_class(tables, ec('_')),
              "GHIJKLMOQRTVWYZ_ghijklmoqrtvwyz" + byte_range(0x80, 0xff));
}

TEST(full_rule_set, start_states_accept_only_the_rules_that_match_the_empty_text) {
    const rule_tables &tables = full_tables();
    const int empty_match[condition_count] = {0, 12, 0, 0, 11, 0, 0, 0, 0, 52, 0, 28};
    for (int k = 0; k < condition_count; ++k)
        EXPECT_EQ(tables.accept[start_row(k)], empty_match[k]) << condition_names[k];
}

// Rows 1 to 24 are all starts and copies: a condition's start state is never shared, not even
// by two conditions whose start sets agree, and no byte leads back into one.
TEST(state_sharing, start_states_stay_apart_and_later_states_are_shared) {
    constexpr rule_definition rules[] = {
        {1, QS_IN(NORMAL) | QS_IN(IN_BIT_STRING), "[^]a*"},
    };
    const table_build build = build_rule_tables(rules, {});
    ASSERT_TRUE(build.tables) << build.error;
    const rule_tables &tables = *build.tables;
    expect_fixed_rows(tables);
    expect_engine_properties(tables, conditions_of(rules));
    for (int c = 0; c < tables.columns(); ++c) {
        EXPECT_EQ(tables.next(start_row(NORMAL), c), tables.next(start_row(IN_BIT_STRING), c));
        // IN_STRING has no rules: it keeps its rows, which lead nowhere but to row 25.
        EXPECT_EQ(tables.next(start_row(IN_STRING), c), c == 0 ? 25 : -start_row(IN_STRING));
    }
    EXPECT_EQ(tables.state_count, first_free_row + 2);  // after one byte; after an a that follows
}

TEST(statement_structure_rules, build_alone_and_satisfy_the_properties_in_normal) {
    const table_build build = build_rule_tables(statement_structure_rules(), named_subpatterns());
    ASSERT_TRUE(build.tables) << build.error;
    expect_fixed_rows(*build.tables);
    expect_engine_properties(*build.tables, conditions_of(statement_structure_rules()));
    EXPECT_LT(build.tables->class_count, 43);
}

// Reads back the numbers of one table from the generated source, comments skipped.
std::vector<int> numbers_in_table(const std::string &source, const std::string &opening) {
    const std::size_t begin = source.find(opening);
    const std::size_t end = source.find("};", begin);
    std::vector<int> numbers;
    if (begin == std::string::npos || end == std::string::npos) return numbers;
    std::istringstream lines(source.substr(begin + opening.size(), end - begin - opening.size()));
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t note = line.find("//"); note != std::string::npos) line.erase(note);
        if (const std::size_t label = line.find("*/"); label != std::string::npos)
            line.erase(0, label + 2);
        for (char &c : line)
            if (c == ',' || c == '{' || c == '}') c = ' ';
        std::istringstream words(line);
        for (int value; words >> value;) numbers.push_back(value);
    }
    return numbers;
}

TEST(generated_text, source_holds_the_tables_and_header_their_dimensions) {
    const rule_tables &tables = full_tables();
    const std::string header = emit_tables_header(tables);
    const std::string source = emit_tables_source(tables);
    const std::string banner =
        "// Generated by quillscan_tablegen from src/rules/*.def; do not edit.";
    EXPECT_EQ(header.rfind(banner, 0), 0u);
    EXPECT_EQ(source.rfind(banner, 0), 0u);
    for (const std::string line :
         {"#pragma once", "namespace quillscan::tables {", "inline constexpr int class_count = 43;",
          "inline constexpr int column_count = 44;",
          "inline constexpr int end_of_buffer_state = 25;",
          "inline constexpr int end_of_buffer_action = 90;",
          "extern const std::int16_t yy_nxt[state_count][column_count];",
          "inline constexpr int walk_row_shift = 6;",
          "extern const std::int16_t yy_walk[state_count << walk_row_shift];"})
        EXPECT_NE(header.find(line), std::string::npos) << line;
    EXPECT_NE(header.find(
                  "inline constexpr int state_count = " + std::to_string(tables.state_count) + ";"),
              std::string::npos);
    EXPECT_NE(source.find("#include \"rule_tables.h\""), std::string::npos);
    EXPECT_NE(source.find("    /* 7x */ "), std::string::npos);  // the class map, 16 to a line

    const std::vector<int> ec = numbers_in_table(source, "yy_ec[256] = {");
    EXPECT_EQ(ec, std::vector<int>(tables.byte_class.begin(), tables.byte_class.end()));
    const std::vector<int> nxt = numbers_in_table(source, "yy_nxt[state_count][column_count] = {");
    EXPECT_EQ(nxt, std::vector<int>(tables.next_state.begin(), tables.next_state.end()));
    const std::vector<int> accept = numbers_in_table(source, "yy_accept[state_count] = {");
    EXPECT_EQ(accept, std::vector<int>(tables.accept.begin(), tables.accept.end()));
    const std::vector<int> walk =
        numbers_in_table(source, "yy_walk[state_count << walk_row_shift] = {");
    EXPECT_EQ(walk, std::vector<int>(tables.walk.begin(), tables.walk.end()));
}

// The walk table is yy_nxt with rows padded to the next power of two and entries scaled to row
// offsets: the engine reads a state's number back with a shift, so an entry that were off by
// one row, or a row that were too narrow, would walk another automaton.
TEST(walk_layout, holds_each_entry_of_yy_nxt_as_a_row_offset) {
    const rule_tables &tables = full_tables();
    const int width = 1 << tables.walk_shift;
    EXPECT_GE(width, tables.columns());
    EXPECT_LT(width / 2, tables.columns());
    ASSERT_EQ(tables.walk.size(), static_cast<std::size_t>(tables.state_count * width));
    for (int row = 0; row < tables.state_count; ++row) {
        for (int c = 0; c < width; ++c) {
            const int entry = tables.walk[static_cast<std::size_t>(row * width + c)];
            const int expected = c < tables.columns() ? tables.next(row, c) * width : 0;
            ASSERT_EQ(entry, expected) << "row " << row << ", column " << c;
        }
    }
}

// Offsets of 16 bits hold 511 rows of 64 columns; one row more is refused, not wrapped.
TEST(walk_layout, refuses_offsets_beyond_16_bits) {
    rule_tables tables{};
    tables.class_count = 43;
    for (const int rows : {512, 513}) {
        tables.state_count = rows;
        tables.next_state.assign(static_cast<std::size_t>(rows * tables.columns()), 0);
        tables.next_state[static_cast<std::size_t>((rows - 1) * tables.columns() + 1)] =
            static_cast<std::int16_t>(-(rows - 1));
        const checked<rule_tables> walked = lay_out_walk(tables);
        if (rows == 512) {
            ASSERT_TRUE(walked) << walked.error;
            EXPECT_EQ(walked->walk[static_cast<std::size_t>(511 * 64 + 1)], -511 * 64);
        } else {
            EXPECT_FALSE(walked);
            EXPECT_EQ(walked.error,
                      "513 rows of 64 columns; the walk table's row offsets must fit its signed "
                      "16-bit entries");
        }
    }
}

}  // namespace
}  // namespace quillscan::tablegen
