// Statement structure: separation, parentheses, semicolons and the backslash forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_cases.h"

namespace quillscan {
namespace {

using testing::line_case;
using testing::scan_step;
// The step of a call that finds its line used up and nothing kept. The rows that end in a
// semicolon close with it; its empty text shows that the statement before was taken out of the
// query buffer.
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

class StatementStructure : public ::testing::TestWithParam<line_case> {};

TEST_P(StatementStructure, Scan) {
    testing::expect_lines(GetParam());
}

// In these rows a semicolon step is followed by the next scan of the same line, while a step with
// any other outcome ends the list. A semicolon ends a statement only at depth zero: "a) ;" still
// ends one because the stray parenthesis does not push the depth below zero, and "f((1)" opens two
// and closes one, so the line's end reports the one still open.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatementStructure,
    ::testing::Values(
        line_case{"SemicolonInsideParenthesesIsText",
                  {"select (1;2);"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select (1;2);"}, done}},
        line_case{"StrayClosingParenthesisKeepsDepthAtZero",
                  {"a) ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "a) ;"}, done}},
        line_case{
            "TwoStatementsOnOneLine",
            {"a; b;"},
            {{OUTCOME_SEMICOLON, CONT_NONE, "a;"}, {OUTCOME_SEMICOLON, CONT_NONE, "b;"}, done}},
        line_case{"BlanksOnlyKeepNothing", {" \t\f\r "}, {done}},
        line_case{"LineCommentOnlyKeepsNothing", {"-- a; b \\x"}, {done}},
        line_case{"LeadingBlanksDroppedLaterBlanksKept",
                  {"  a  b\t"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a  b\t"}}},
        line_case{"LineCommentDroppedItsLineBreakKept",
                  {"a -- c;\nb"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a \nb"}}},
        line_case{"EscapedSemicolonEndsNothing",
                  {"a \\; b"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a ; b"}}},
        line_case{"EscapedColonIsCopiedWithItsName",
                  {"a \\:x"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "a :x"}}},
        line_case{
            "BackslashStopsBeforeTheCommand", {"a \\g"}, {{OUTCOME_BACKSLASH, CONT_NONE, "a "}}},
        line_case{"BackslashAsTheLastByte", {"a\\"}, {{OUTCOME_BACKSLASH, CONT_NONE, "a"}}},
        line_case{"OpenParenthesisAtLineEnd",
                  {"f((1)"},
                  {{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "f((1)"}}}),
    testing::case_name);

// Nothing takes the query buffer between the two scans, so the second adds to what the first kept:
// "a " and then "x b;" make "a x b;". The backslash itself is in neither text.
TEST(StatementStructureAcrossCalls, BackslashResumesRightAfterItself) {
    testing::lexer lx;
    lx.setup("a \\x b;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_BACKSLASH, CONT_NONE, "a "}));
    // The command lexer would read "x" here; scanning again goes on after the backslash.
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "a x b;"}));
}

}  // namespace
}  // namespace quillscan
