// Line comments with QUILL_SCAN_KEEP_LINE_COMMENTS: copied as typed once the statement holds
// text, left out before its first byte, and dropped everywhere without the option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_cases.h"

namespace quillscan {
namespace {

using testing::line_case;
using testing::scan_step;
// Checks which line comments reach the query buffer and that their contents never steer the scan.
// What decides is the option together with whether the buffer already holds statement text, so the
// rows place comments before, inside and after statements. Steps are compared by expect_lines,
// which also fails if a variable inside a comment is looked up. The step below stands for an empty
// query with nothing pending, which is also the result of a line holding just a dropped comment.
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};
constexpr unsigned keep = QUILL_SCAN_KEEP_LINE_COMMENTS;

class LineComments : public ::testing::TestWithParam<line_case> {};

TEST_P(LineComments, Scan) {
    testing::expect_lines(GetParam());
}

// In the second row the comment after "select 1;" is dropped although the option is on: the
// semicolon has already ended that statement, so the comment stands before the first byte of the
// next one. A kept comment stops at its line break: in "a --c;\r\nb;" the first semicolon is
// comment text, and scanning resumes at b, whose semicolon ends the statement. In "1=--c" the
// operator must give up the dashes, or no comment would start. With the option off, the blank
// before the comment stays, hence the trailing space in "select 1 ".
INSTANTIATE_TEST_SUITE_P(
    Lines, LineComments,
    ::testing::Values(
        line_case{"KeptInsideAStatement",
                  {"select 1 -- why", ";"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "select 1 -- why"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 1 -- why\n;"},
                   done},
                  true,
                  keep},
        line_case{"LeftOutBeforeTheFirstByte",
                  {"-- header", "  -- more", "select 1; -- after it", "select 2;"},
                  {done,
                   done,
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 1;"},
                   done,
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 2;"},
                   done},
                  true,
                  keep},
        // Nothing in a comment is structure: no statement end, literal, block comment,
        // command or variable.
        line_case{"HoldingWhatWouldBeStructureElsewhere",
                  {"select 1 -- a; 'b /* c \\g :v $$", "+ 2;"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "select 1 -- a; 'b /* c \\g :v $$"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 1 -- a; 'b /* c \\g :v $$\n+ 2;"},
                   done},
                  true,
                  keep},
        line_case{"WithItsLineBreakInOneLine",
                  {"a --c;\r\nb;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "a --c;\r\nb;"}, done},
                  true,
                  keep},
        line_case{"AfterALiteralAndInParentheses",
                  {"select ('x' -- one", ", 2--two", ");"},
                  {{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "select ('x' -- one"},
                   {OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "select ('x' -- one\n, 2--two"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select ('x' -- one\n, 2--two\n);"},
                   done},
                  true,
                  keep},
        line_case{"AfterAnOperator",
                  {"select 1=--c", "1;"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "select 1=--c"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 1=--c\n1;"},
                   done},
                  true,
                  keep},
        // A block comment is statement text already, so a line comment after it is kept.
        line_case{"AfterABlockComment",
                  {"/* a */ -- b", "select 1;"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "/* a */ -- b"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "/* a */ -- b\nselect 1;"},
                   done},
                  true,
                  keep},
        line_case{"OptionOffDropsThem",
                  {"-- header", "select 1 -- why", ";"},
                  {done,
                   {OUTCOME_LINE_END, CONT_STATEMENT, "select 1 "},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 1 \n;"},
                   done}}),
    testing::case_name);

}  // namespace
}  // namespace quillscan
