// Echoes appended as runs: wherever a run must be broken (text that is not the token's, a
// variable's value, a command, the end of a statement, a dropped comment) the query buffer
// comes out as it would with one append per token, and rule 1 sees the length it would see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "variables/variable_fixture.h"

namespace quillscan {
namespace {

using testing::scan_step;

struct echo_case {
    const char *name;
    std::vector<std::string> lines;
    std::vector<scan_step> expected;
};

void PrintTo(const echo_case &c, std::ostream *out) {
    *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<echo_case> &param) {
    return param.param.name;
}

class CoalescedEchoes : public ::testing::TestWithParam<echo_case> {};

TEST_P(CoalescedEchoes, QueryBufferIsAsWithOneAppendPerToken) {
    testing::variable_lexer lx({{"v", "1"}, {"stmt", "2; select 3"}, {"c", "x -- y"}});
    EXPECT_EQ(lx.scan_lines(GetParam().lines), GetParam().expected);
}

const echo_case echo_cases[] = {
    // Rule 1 reads the length that the waiting run makes: blanks after a taken statement
    // are dropped, blanks after text are kept, also after a dropped comment.
    {"BlanksAfterATakenStatement",
     {"select 1;   select 2;"},
     {{OUTCOME_SEMICOLON, CONT_NONE, "select 1;"},
      {OUTCOME_SEMICOLON, CONT_NONE, "select 2;"},
      {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    {"BlanksAroundADroppedComment",
     {"  a  -- c ; d", "  b;"},
     {{OUTCOME_LINE_END, CONT_STATEMENT, "a  "},
      {OUTCOME_SEMICOLON, CONT_NONE, "a  \n  b;"},
      {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    // Text that is not the token's own, appended in order with the run around it.
    {"EscapedSemicolonBetweenRuns",
     {"a \\; b;"},
     {{OUTCOME_SEMICOLON, CONT_NONE, "a ; b;"}, {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    {"EveryKindOfReference",
     {"select :v, :'v', :\"v\", :{?v}, :{?w}, :w x;"},
     {{OUTCOME_SEMICOLON, CONT_NONE, "select 1, '1', \"1\", TRUE, FALSE, :w x;"},
      {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    // A value's statement end returns with the value still being scanned; its rest starts the
    // next statement, without the blank before it.
    {"StatementEndInsideAValue",
     {"select :stmt;"},
     {{OUTCOME_SEMICOLON, CONT_NONE, "select 2;"},
      {OUTCOME_SEMICOLON, CONT_NONE, "select 3;"},
      {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    // A value ending in a line comment: the comment ends with the value.
    {"ValueEndingInAComment",
     {"select :c, 2;"},
     {{OUTCOME_SEMICOLON, CONT_NONE, "select x , 2;"}, {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    // A command returns with the text before it appended, and the backslash not.
    {"TextBeforeACommand", {"select 1 \\g"}, {{OUTCOME_BACKSLASH, CONT_NONE, "select 1 "}}},
    {"SemicolonsInsideParentheses",
     {"create rule r as on insert to t do (a; b);"},
     {{OUTCOME_SEMICOLON, CONT_NONE, "create rule r as on insert to t do (a; b);"},
      {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
    // A line that ends with text waiting reports it.
    {"LineEndWithTextWaiting",
     {"select 'a', $$b$$, \"c\", /* d */ e"},
     {{OUTCOME_LINE_END, CONT_STATEMENT, "select 'a', $$b$$, \"c\", /* d */ e"}}},
    // Actions on a token's bounds run where the token lies, also when it is a line's last:
    // the kept bytes join the run, the rest is matched again, and the count or condition holds
    // on the next line.
    {"BoundsActionsAtLineEnds",
     {"select (1", ")", "select 'a", "' 1e", "/* a /*", "*/ */ 1..", "$$ $a$", "x$$;"},
     {{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "select (1"},
      {OUTCOME_LINE_END, CONT_STATEMENT, "select (1\n)"},
      {OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "select (1\n)\nselect 'a"},
      {OUTCOME_LINE_END, CONT_STATEMENT, "select (1\n)\nselect 'a\n' 1e"},
      {OUTCOME_INCOMPLETE, CONT_COMMENT, "select (1\n)\nselect 'a\n' 1e\n/* a /*"},
      {OUTCOME_LINE_END, CONT_STATEMENT, "select (1\n)\nselect 'a\n' 1e\n/* a /*\n*/ */ 1.."},
      {OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE,
       "select (1\n)\nselect 'a\n' 1e\n/* a /*\n*/ */ 1..\n$$ $a$"},
      {OUTCOME_SEMICOLON, CONT_NONE,
       "select (1\n)\nselect 'a\n' 1e\n/* a /*\n*/ */ 1..\n$$ $a$\nx$$;"},
      {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, CoalescedEchoes, ::testing::ValuesIn(echo_cases), case_name);

}  // namespace
}  // namespace quillscan
