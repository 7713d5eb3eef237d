// Rule sets the generator must refuse, each with the part of the message that shows the fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tablegen.h"
#include "test_rule_sets.h"

namespace quillscan::tablegen {
namespace {

// One rule set that must fail to build. The message is only a part of the error, so a case can
// stop before wording it does not care about.
struct refusal_case {
    std::string_view name;
    std::vector<rule_definition> rules;
    std::string_view message;  // expected within the error
};

// GoogleTest prints a parameter through this operator when a test fails, so the report shows the
// case's name and not its raw bytes.
std::ostream &operator<<(std::ostream &out, const refusal_case &c) {
    return out << c.name;
}

// Gives each case its name as the test's suffix. GoogleTest needs these names to be unique and
// made of letters, digits and underscores.
std::string case_name(const ::testing::TestParamInfo<refusal_case> &c) {
    return std::string(c.param.name);
}

class refusal_test : public ::testing::TestWithParam<refusal_case> {};

TEST_P(refusal_test, names_the_fault) {
    const refusal_case &c = GetParam();
    const table_build build = build_rule_tables(c.rules, testing::named_subpatterns());
    // Stops here if the tables were built, since there is then no error text to compare.
    ASSERT_FALSE(build.tables);
    EXPECT_NE(build.error.find(c.message), std::string::npos) << build.error;
}

constexpr condition_set normal = QS_IN(NORMAL);

// Many cases add rule 88 with `[^]`, which matches any single byte, so that no first byte is
// missing and the intended fault is the one reported. In the dollar string case, rule 45 accepts
// "$" alone, but "$a" is only the start of a rule 42 match such as "$a$", and neither rule 43 nor
// rule 45 matches it whole. The unknown condition is 12 because the twelve are numbered from 0.
// Offsets in the pattern messages count from 0 too, so the brace in `a{letter}` is at 1.
INSTANTIATE_TEST_SUITE_P(
    bad_rule_sets, refusal_test,
    ::testing::Values(
        // Property 2 (note [engine properties]): after "u&" only rule 47 is live, and without
        // rule 56 nothing accepts there.
        refusal_case{"prefix_without_rule",
                     {{1, normal, "{gap}"}, {47, normal, R"([uU]&")"}, {88, normal, "."}},
                     R"(rule 47 in NORMAL: the prefix "u&" (0x75 0x26) is matched by no rule)"},
        refusal_case{"prefix_without_rule_in_dollar_string",
                     {{42, QS_IN(IN_DOLLAR_STRING), "$({word_start}{name_char}*)?$"},
                      {43, QS_IN(IN_DOLLAR_STRING), "[^$]+"},
                      {45, QS_IN(IN_DOLLAR_STRING), "."}},
                     R"(rule 42 in IN_DOLLAR_STRING: the prefix "$a" (0x24 0x61) is matched)"},
        // Property 1: the full stop leaves out the line feed.
        refusal_case{"first_byte_missing",
                     {{88, normal, "."}},
                     R"(NORMAL: no rule matches a token starting with "\x0a" (0x0a))"},
        refusal_case{"first_byte_missing_in_string",
                     {{88, normal, "[^]"}, {31, QS_IN(IN_STRING), "[^']+"}},
                     R"(IN_STRING: no rule matches a token starting with "'" (0x27))"},
        refusal_case{"duplicate_number",
                     {{88, normal, "[^]"}, {88, normal, "a"}},
                     "rule 88 is defined twice"},
        refusal_case{"default_rule_number",
                     {{89, normal, "[^]"}},
                     "rule 89: 89 is the engine's default rule"},
        refusal_case{"number_zero", {{0, normal, "[^]"}}, "rule 0: rule numbers are 1 to 88"},
        refusal_case{"engine_action_number",
                     {{100, normal, "[^]"}},
                     "rule 100: 90 to 102 are the engine's own actions"},
        refusal_case{"no_condition", {{88, 0, "[^]"}}, "rule 88 is active in no condition"},
        refusal_case{"unknown_condition",
                     {{88, QS_IN(12), "[^]"}},
                     "rule 88 names a condition beyond the twelve"},
        refusal_case{"unbalanced_parenthesis",
                     {{88, normal, "[^]"}, {5, normal, "(a|b"}},
                     "rule 5, pattern `(a|b`, offset 0: an opening parenthesis without"},
        refusal_case{"unknown_subpattern",
                     {{88, normal, "[^]"}, {5, normal, "a{letter}"}},
                     "rule 5, pattern `a{letter}`, offset 1: unknown sub-pattern {letter}"},
        refusal_case{"bad_escape",
                     {{88, normal, "[^]"}, {5, normal, R"(a\d)"}},
                     R"(rule 5, pattern `a\d`, offset 1: bad escape)"}),
    case_name);

// A signed 16-bit entry goes up to 32767, and 2^15 is already 32768, so this one short pattern is
// enough to pass the limit.
TEST(refusal, state_numbers_must_fit_16_bits) {
    // Remembering which of the last 15 bytes were an a takes 2^15 states.
    constexpr rule_definition rules[] = {{1, QS_IN(NORMAL), "[^]|[^]*a[^]{14}"}};
    const table_build build = build_rule_tables(rules, {});
    ASSERT_FALSE(build.tables);
    EXPECT_NE(build.error.find("state numbers must fit the tables' signed 16-bit entries"),
              std::string::npos)
        << build.error;
}

// Builds a pattern with one alternative for each byte value, `\x00|\x01|` and so on to `\xff`, so
// that no two bytes can share a class.
TEST(refusal, too_many_byte_classes) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) {
        // The longest piece is a bar, a backslash, an x and two hex digits, which with the closing
        // NUL takes 6 of the 8 bytes.
        char escape[8];
        // The first piece has no bar, as a leading one would add an empty alternative.
        std::snprintf(escape, sizeof escape, "%s\\x%02x", b == 0 ? "" : "|", b);
        every_byte += escape;
    }
    const rule_definition rules[] = {{1, QS_IN(NORMAL), every_byte}};
    const table_build build = build_rule_tables(rules, {});
    ASSERT_FALSE(build.tables);
    EXPECT_EQ(build.error, "the patterns tell 256 byte classes apart; yy_ec holds 255 at most");
}

}  // namespace
}  // namespace quillscan::tablegen
