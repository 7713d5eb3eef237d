// Statement structure: separation, parentheses, semicolons and the backslash forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lexer_harness.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;
using steps = std::vector<scan_step>;

struct line_case {
    const char *name;
    std::string line;
    steps expected;  // one per scan call; the buffer is emptied after each semicolon
};

void PrintTo(const line_case &c, std::ostream *out) {
    *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<line_case> &param) {
    return param.param.name;
}

class StatementStructure : public ::testing::TestWithParam<line_case> {};

TEST_P(StatementStructure, SplitsTheLine) {
    lexer lx;
    EXPECT_EQ(lx.scan_line(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatementStructure,
    ::testing::Values(
        line_case{
            "SemicolonInsideParenthesesIsText",
            "select (1;2);",
            {{OUTCOME_SEMICOLON, CONT_NONE, "select (1;2);"}, {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        line_case{"StrayClosingParenthesisKeepsDepthAtZero",
                  "a) ;",
                  {{OUTCOME_SEMICOLON, CONT_NONE, "a) ;"}, {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        line_case{"TwoStatementsOnOneLine",
                  "a; b;",
                  {{OUTCOME_SEMICOLON, CONT_NONE, "a;"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "b;"},
                   {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        line_case{"BlanksOnlyKeepNothing", " \t\f\r ", {{OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        line_case{
            "LineCommentOnlyKeepsNothing", "-- a; b \\x", {{OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        line_case{"LeadingBlanksDroppedLaterBlanksKept",
                  "  a  b\t",
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a  b\t"}}},
        line_case{"LineCommentDroppedItsLineBreakKept",
                  "a -- c;\nb",
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a \nb"}}},
        line_case{"EscapedSemicolonEndsNothing",
                  "a \\; b",
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a ; b"}}},
        line_case{"EscapedColonIsCopiedWithItsName",
                  "a \\:x",
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a :x"}}},
        line_case{
            "BackslashStopsBeforeTheCommand", "a \\g", {{OUTCOME_BACKSLASH, CONT_NONE, "a "}}},
        line_case{"BackslashAsTheLastByte", "a\\", {{OUTCOME_BACKSLASH, CONT_NONE, "a"}}},
        line_case{"OpenParenthesisAtLineEnd",
                  "f((1)",
                  {{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "f((1)"}}}),
    case_name);

TEST(StatementStructureAcrossCalls, BackslashResumesRightAfterItself) {
    lexer lx;
    lx.setup("a \\x b;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_BACKSLASH, CONT_NONE, "a "}));
    // The command lexer would read "x" here; scanning again goes on after the backslash.
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "a x b;"}));
}

}  // namespace
}  // namespace quillscan
