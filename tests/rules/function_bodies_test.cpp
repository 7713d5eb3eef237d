// SQL-standard function bodies: with QUILL_SCAN_SQL_BODIES a semicolon between BEGIN and its END
// in CREATE [OR REPLACE] FUNCTION|PROCEDURE ends nothing; everywhere else statements split as
// without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_cases.h"
#include "variables/variable_fixture.h"

namespace quillscan {
namespace {

using testing::line_case;
using testing::scan_step;
// Checks when a semicolon ends a statement and when it belongs to a function body that is still
// open. The table compares whole sequences of steps, line by line, with the query text growing
// until a semicolon ends it. The FunctionBodyState tests then follow the open body through events
// between scans: a reset, an emptied query, a return from a backslash command, and variable values
// that bring keywords with them. Since the open body is state that outlives a scan call, these
// tests depend on the order of setup, scan, finish and take.
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};
constexpr unsigned bodies = QUILL_SCAN_SQL_BODIES;

// Builds the step for a finished statement. The text is the whole query buffer, semicolon
// included, not just what the last line added.
scan_step ends(const char *text) {
    return {OUTCOME_SEMICOLON, CONT_NONE, text};
}
// Builds the step for a line that ran out with its statement still open, outside quotes and
// parentheses. A semicolon inside a body gives this same step when it is the last thing on the
// line, so the text may well end in one.
scan_step goes_on(const char *text) {
    return {OUTCOME_LINE_END, CONT_STATEMENT, text};
}

class FunctionBodies : public ::testing::TestWithParam<line_case> {};

TEST_P(FunctionBodies, Scan) {
    testing::expect_lines(GetParam());
}

// Openers and ENDs have to balance. In the first row BEGIN opens the body and CASE nests in it;
// the END before the first semicolon closes CASE alone, so that semicolon and the one after SELECT
// 2 are kept, and the second END lets the next semicolon end the statement. Rows with look-alike
// words or keywords in parentheses, literals and comments guard this balance: counting the end in
// h(end) would close the body too early and split off "select 2". The true before the options is
// the default for standard strings, spelled out just to reach the last field.
INSTANTIATE_TEST_SUITE_P(
    Lines, FunctionBodies,
    ::testing::Values(
        line_case{"BeginAtomicWithCaseInside",
                  {"CREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT CASE WHEN x "
                   "THEN 1 ELSE 2 END; SELECT 2; END; SELECT 3;"},
                  {ends("CREATE FUNCTION f() RETURNS int LANGUAGE sql BEGIN ATOMIC SELECT CASE "
                        "WHEN x THEN 1 ELSE 2 END; SELECT 2; END;"),
                   ends("SELECT 3;"), done},
                  true,
                  bodies},
        line_case{"NestedBegin",
                  {"create procedure p() begin atomic select 1; begin atomic select 2; end; "
                   "select 3; end; x;"},
                  {ends("create procedure p() begin atomic select 1; begin atomic select 2; end; "
                        "select 3; end;"),
                   ends("x;"), done},
                  true,
                  bodies},
        line_case{
            "OrReplaceAcrossLines",
            {"create or replace function f()", "returns int language sql", "begin atomic",
             "  select 1;", "end;"},
            {goes_on("create or replace function f()"),
             goes_on("create or replace function f()\nreturns int language sql"),
             goes_on("create or replace function f()\nreturns int language sql\nbegin atomic"),
             goes_on("create or replace function f()\nreturns int language sql\nbegin "
                     "atomic\n  select 1;"),
             ends("create or replace function f()\nreturns int language sql\nbegin "
                  "atomic\n  select 1;\nend;"),
             done},
            true,
            bodies},
        line_case{"MixedCaseProcedure",
                  {"Create Or Replace Procedure p() Begin Atomic insert into t values (1); End;"},
                  {ends("Create Or Replace Procedure p() Begin Atomic insert into t values (1); "
                        "End;"),
                   done},
                  true,
                  bodies},
        line_case{"AfterLeadingComments",
                  {"  /* about f */ create function f() begin atomic select 1; end;"},
                  {ends("/* about f */ create function f() begin atomic select 1; end;"), done},
                  true,
                  bodies},
        line_case{"FunctionWithoutBodyEndsAtItsSemicolon",
                  {"create function f() returns int return 1; select 2;"},
                  {ends("create function f() returns int return 1;"), ends("select 2;"), done},
                  true,
                  bodies},
        line_case{"CaseOutsideABodyOpensNothing",
                  {"create function f() returns int return case when a then 1 end; select 2;"},
                  {ends("create function f() returns int return case when a then 1 end;"),
                   ends("select 2;"), done},
                  true,
                  bodies},
        line_case{"TransactionsOutsideAFunctionSplit",
                  {"begin; select 1; end; create table t (x int); begin; commit;"},
                  {ends("begin;"), ends("select 1;"), ends("end;"), ends("create table t (x int);"),
                   ends("begin;"), ends("commit;"), done},
                  true,
                  bodies},
        line_case{"NotAtTheStatementStart",
                  {"x create function f() begin atomic select 1; end;"},
                  {ends("x create function f() begin atomic select 1;"), ends("end;"), done},
                  true,
                  bodies},
        line_case{"WordsThatOnlyLookLikeKeywords",
                  {"create function f() return begin_date + xend; begin$1; "
                   "create function g() begin atomic select endx, \"end\"; end;"},
                  {ends("create function f() return begin_date + xend;"), ends("begin$1;"),
                   ends("create function g() begin atomic select endx, \"end\"; end;"), done},
                  true,
                  bodies},
        line_case{"KeywordsInParenthesesDoNotCount",
                  {"create function f(begin int) returns int return 1; create function g() "
                   "begin atomic select h(end); select 2; end;"},
                  {ends("create function f(begin int) returns int return 1;"),
                   ends("create function g() begin atomic select h(end); select 2; end;"), done},
                  true,
                  bodies},
        line_case{"KeywordsInLiteralsAndCommentsDoNotCount",
                  {"create function f() returns text language sql return 'begin'; x;",
                   "create function g() begin atomic select 'end', E'end', $$end$$, /* end */ 1; "
                   "-- end",
                   "select 2; end;"},
                  {ends("create function f() returns text language sql return 'begin';"),
                   ends("x;"), done,
                   goes_on("create function g() begin atomic select 'end', E'end', $$end$$, /* "
                           "end */ 1; "),
                   ends("create function g() begin atomic select 'end', E'end', $$end$$, /* end "
                        "*/ 1; \nselect 2; end;"),
                   done},
                  true,
                  bodies},
        line_case{"DollarQuotedBodyIsOneLiteral",
                  {"create function f() returns int language plpgsql as $$", "begin",
                   "  if x then return 1; end if;", "end $$; select 2;"},
                  {{OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE,
                    "create function f() returns int language plpgsql as $$"},
                   {OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE,
                    "create function f() returns int language plpgsql as $$\nbegin"},
                   {OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE,
                    "create function f() returns int language plpgsql as $$\nbegin\n  if x then "
                    "return 1; end if;"},
                   ends("create function f() returns int language plpgsql as $$\nbegin\n  if x "
                        "then return 1; end if;\nend $$;"),
                   ends("select 2;"),
                   done},
                  true,
                  bodies},
        line_case{"LineCommentsKeptInABody",
                  {"create function f() begin atomic -- first", "select 1; end;"},
                  {goes_on("create function f() begin atomic -- first"),
                   ends("create function f() begin atomic -- first\nselect 1; end;"), done},
                  true,
                  bodies | QUILL_SCAN_KEEP_LINE_COMMENTS},
        line_case{"OptionOffSplitsTheBody",
                  {"create function f() begin atomic select 1; select 2; end;"},
                  {ends("create function f() begin atomic select 1;"), ends("select 2;"),
                   ends("end;"), done}}),
    testing::case_name);

// What ends a body besides its END: a reset, and a query the caller took or dropped (a
// terminal's \g or \r); a command lexer's turn does not.
TEST(FunctionBodyState, ResetAndAnEmptiedQueryCloseTheBody) {
    // Both rounds take the query, but one resets first, so the second round proves that emptying
    // the query is enough to close the body by itself.
    for (const bool by_reset : {true, false}) {
        SCOPED_TRACE(by_reset ? "reset" : "query emptied");
        // A new lexer for each round keeps body state from leaking from one round into the other.
        testing::lexer lx;
        quill_scan_set_options(lx.ctx, bodies);
        lx.setup("create function f() begin atomic select 1;");
        // The semicolon is inside the body, so the scan runs on to the end of the line. This
        // establishes that a body really is open before it is closed by other means.
        EXPECT_EQ(lx.scan(), goes_on("create function f() begin atomic select 1;"));
        lx.finish();
        if (by_reset) quill_scan_reset(lx.ctx);
        // Needed in the reset round as well, because the step expected below holds the new line's
        // text and nothing of the old query.
        lx.take();
        lx.setup("select 2; end;");
        // With the body still open, this scan would run past the first semicolon and return
        // "select 2; end;" as one statement.
        EXPECT_EQ(lx.scan(), ends("select 2;"));
        lx.finish();
    }
}

TEST(FunctionBodyState, ReselectKeepsTheBodyOpen) {
    testing::lexer lx;
    quill_scan_set_options(lx.ctx, bodies);
    // The backslash stops the scan in the middle of the body, after one inner semicolon and before
    // another, so the second scan shows whether the body survived the interruption.
    lx.setup("create function f() begin atomic select 1; \\x select 2; end;");
    // A backslash reports CONT_NONE even though the body is open, so the continuation in this step
    // cannot tell a caller whether a body is pending.
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_BACKSLASH, CONT_NONE,
                                    "create function f() begin atomic select 1; "}));
    // No command lexer runs in between, which is why the x after the backslash is left in the
    // input and turns up as statement text in the next step.
    quill_scan_reselect_sql_lexer(lx.ctx);
    // The semicolon after "select 2" is passed over, and the query still holds the text gathered
    // before the backslash.
    EXPECT_EQ(lx.scan(), ends("create function f() begin atomic select 1; x select 2; end;"));
}

TEST(FunctionBodyState, OptionsReadBack) {
    testing::lexer lx;
    EXPECT_EQ(quill_scan_get_options(lx.ctx), 0u);
    // The extra bit 0x100 is not one of the two options, and the next check expects it to be
    // dropped rather than stored and handed back.
    quill_scan_set_options(lx.ctx, bodies | QUILL_SCAN_KEEP_LINE_COMMENTS | 0x100u);
    EXPECT_EQ(quill_scan_get_options(lx.ctx), bodies | QUILL_SCAN_KEEP_LINE_COMMENTS);
    quill_scan_reset(lx.ctx);
    // A reset clears scanning state such as an open body, but options are settings and must
    // outlast it; a caller sets them once per context.
    EXPECT_EQ(quill_scan_get_options(lx.ctx), bodies | QUILL_SCAN_KEEP_LINE_COMMENTS);
}

// A :name value is scanned as typed, so its words count as typed ones; a :'name' value is a
// literal and holds no words.
TEST(FunctionBodyState, WordsOfAVariablesValueCountAsTyped) {
    // The value of head carries the whole opening of a body, so the CREATE that must stand at the
    // statement start comes from a variable and not from the line itself.
    testing::variable_lexer lx({{"head", "create function f() begin atomic"}, {"e", "end"}});
    quill_scan_set_options(lx.ctx, bodies);
    // The input has four semicolons but gives two statements. Those after "select 1" and after
    // :'e' are inside the body, since the quoted value becomes the literal 'end' and closes
    // nothing. The bare :e becomes the word end, which closes the body, so the third semicolon
    // ends the statement and "x;" follows on its own. The leading blanks are left out of the
    // query.
    EXPECT_EQ(
        lx.scan_lines({"  :head select 1; :'e'; :e; x;"}),
        (std::vector<scan_step>{ends("create function f() begin atomic select 1; 'end'; end;"),
                                ends("x;"), done}));
}

}  // namespace
}  // namespace quillscan
