// The generated tables against the naive reference matcher: from each condition's start state,
// walking yy_nxt as the engine does must stop after the longest match of the condition's rules,
// in a row that accepts the lowest-numbered rule of that length.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "byte_text.h"
#include "pattern_parser.h"
#include "reference_matcher.h"
#include "rule_sets.h"
#include "tablegen.h"
#include "test_rule_sets.h"

namespace quillscan::tablegen {
namespace {

using testing::longest_match;
using testing::reference_match;

// The engine stops at the first entry of 0 or below. A NUL in the data is walked through its data
// class 1, as the engine's end-of-buffer action does; the end of the text ends the walk.
reference_match walk_tables(const rule_tables &tables, int condition, std::string_view text) {
    int state = start_row(condition);
    int length = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const int column = byte == 0 ? 1 : tables.byte_class[byte];
        const int next = tables.next(state, column);
        if (next <= 0) break;
        state = next;
        ++length;
    }
    return {length, tables.accept[static_cast<std::size_t>(state)]};
}

// Texts made of the pieces the rules care about, so that walks reach deep into every construct:
// quotes and their continuation, escapes, tags, comments, numbers, variable references, the
// escape clause, and single bytes with NUL, 0xFF and blanks among them.
class text_source {
  public:
    explicit text_source(unsigned seed) : random_(seed) {}

    std::string next() {
        std::string text;
        const int pieces = pick(8);
        for (int i = 0; i < pieces; ++i) {
            if (pick(2) == 0) {
                text += pieces_[pick(static_cast<int>(pieces_.size()))];
            } else {
                text += single_bytes_[pick(static_cast<int>(single_bytes_.size()))];
            }
        }
        return text.substr(0, testing::longest_reference_text);
    }

  private:
    // Plain modulo: unlike the standard distributions, it gives the same texts with every
    // standard library.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::mt19937 random_;
    // clang-format off
    const std::vector<std::string_view> pieces_ = {
        "'", "''", "' ", "'\n'", "'  --c\n  '", "'-", "' -- c", "'\t\f", "'\r -- c\r\n\t",
        "'!'", " '!'", "'\n---", "\"", "\"\"", "u&'", "U&\"", "u&", "E'", "b'", "X'", "n'",
        "$", "$$", "$tag$", "$1", "$a1",
        "--", "-- x\n", "-- c\r", "--c\n '", "--'", "/*", "*/", "/*+", "**/",
        "\\", "\\u", "\\U", "\\x", "\\0", "\\u12ab", "\\U0010FFFF", "\\777", "\\xf",
        "::", ":=", ":a", ":'", ":'v'", ":\"", ":\"v\"", ":{", ":{?", ":{?v}",
        "UESCAPE", "uescape", "UESC", "UESCAPE --c\n", "uEsCaPe\t", "UESCAPE--'x'",
        "12", "1.5", ".5", "1.", "1..", "1e", "1E+", "1e-9",
        "<=", ">=", "<>", "!=", "=>", "..", "abc", "a$b", "_x",
    };
    const std::vector<std::string_view> single_bytes_ = {
        std::string_view("\0", 1), "\xff", "\x80", "\x01", " ", "\t", "\n", "\r", "\f",
        "'", "\"", "$", "-", "/", "*", "\\", ":", "&", "u", "U", "e", "x", "a", "z",
        "0", "7", "9", "f", "F", ".", ";", "(", ")", "{", "}", "?", "+", "=", "<", ">",
        "!", "@", "#", "^", "~", "|", "`", "%", ",", "[", "]",
    };
    // clang-format on
};

void expect_agreement(
    std::span<const rule_definition> rules, int texts_per_condition,
    std::span<const subpattern_definition> subpatterns = testing::named_subpatterns(),
    const rule_set_shape &shape = sql_shape) {
    const table_build build = build_rule_tables(rules, subpatterns, shape);
    ASSERT_TRUE(build.tables) << build.error;
    const auto parsed = parse_rules(rules, subpatterns);
    ASSERT_TRUE(parsed) << parsed.error;
    condition_set with_rules = 0;
    for (const rule_definition &rule : rules) with_rules |= rule.conditions;

    text_source texts(20240601);
    for (int k = 0; k < shape.condition_count; ++k) {
        if (!(with_rules & QS_IN(k))) continue;
        int failures = 0;
        for (int i = 0; i < texts_per_condition && failures < 5; ++i) {
            const std::string text = texts.next();
            const reference_match expected = longest_match(*parsed, k, text);
            const reference_match walked = walk_tables(*build.tables, k, text);
            if (walked.length == expected.length && walked.rule == expected.rule) continue;
            ++failures;
            ADD_FAILURE() << shape.condition_names[k] << " on " << described_bytes(text)
                          << ": the reference matches " << expected.length << " bytes by rule "
                          << expected.rule << ", the tables " << walked.length << " bytes by rule "
                          << walked.rule;
        }
    }
}

TEST(reference_agreement, full_rule_set_in_every_condition) {
    expect_agreement(testing::full_rule_set(), 3000);
}

TEST(reference_agreement, command_rule_set_in_every_condition) {
    expect_agreement(command_rules(), 3000, command_subpatterns(), command_shape);
}

TEST(reference_agreement, statement_structure_rules_alone) {
    expect_agreement(testing::statement_structure_rules(), 3000);
}

}  // namespace
}  // namespace quillscan::tablegen
