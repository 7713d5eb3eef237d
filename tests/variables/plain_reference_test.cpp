// Plain references: the value is scanned as if typed, from a stack of values above the line,
// and a variable already being expanded is copied with a warning.
#include <gtest/gtest.h>

#include "conditions.h"
#include "variable_fixture.h"

namespace quillscan {
namespace {

using testing::lookup_call;
using testing::scan_step;
using testing::variable_lexer;
using calls = std::vector<lookup_call>;
using warnings = std::vector<std::string>;
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

TEST(PlainReference, TheTracedLine) {
    variable_lexer lx(testing::variable_table{{"v", "1"}});
    lx.setup("select :v;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select 1;"}));
    EXPECT_EQ(lx.ctx->expansion_stack, nullptr);
    lx.take();
    EXPECT_EQ(lx.scan(), done);
    EXPECT_EQ(lx.vars.calls, (calls{{"v", SUBST_AS_IS}}));
}

struct reference_case {
    const char *name;
    std::map<std::string, std::string> values;
    std::string line;
    std::vector<scan_step> expected;
    calls lookups;
    warnings reported;
};

void PrintTo(const reference_case &c, std::ostream *out) {
    *out << c.name;
}

class PlainReferences : public ::testing::TestWithParam<reference_case> {};

TEST_P(PlainReferences, Scan) {
    const reference_case &c = GetParam();
    variable_lexer lx(c.values);
    EXPECT_EQ(lx.scan_line(c.line), c.expected);
    EXPECT_EQ(lx.vars.calls, c.lookups);
    EXPECT_EQ(testing::variables::warnings(), c.reported);
    EXPECT_EQ(lx.ctx->expansion_stack, nullptr);
}

const char *const recursion_a = "skipping recursive expansion of variable \"a\"\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, PlainReferences,
    ::testing::Values(
        reference_case{"UnknownVariableIsCopied",
                       {},
                       "select :nope;",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "select :nope;"}, done},
                       {{"nope", SUBST_AS_IS}},
                       {}},
        reference_case{"EmptyValueVanishes",
                       {{"e", ""}},
                       "select :e x;",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "select  x;"}, done},
                       {{"e", SUBST_AS_IS}},
                       {}},
        reference_case{"SelfReferenceIsCopiedWithOneWarning",
                       {{"a", "(:a)"}},
                       "select :a;",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "select (:a);"}, done},
                       {{"a", SUBST_AS_IS}, {"a", SUBST_AS_IS}},
                       {recursion_a}},
        reference_case{"MutualReferenceStopsWhereItCameBack",
                       {{"a", ":b"}, {"b", ":a"}},
                       "x :a",
                       {{OUTCOME_LINE_END, CONT_STATEMENT, "x :a"}},
                       {{"a", SUBST_AS_IS}, {"b", SUBST_AS_IS}, {"a", SUBST_AS_IS}},
                       {recursion_a}},
        reference_case{
            "NestedValuesExpandInTurn",
            {{"a", "f(:b)"}, {"b", ":c+:c"}, {"c", "1"}},
            "select :a;",
            {{OUTCOME_SEMICOLON, CONT_NONE, "select f(1+1);"}, done},
            {{"a", SUBST_AS_IS}, {"b", SUBST_AS_IS}, {"c", SUBST_AS_IS}, {"c", SUBST_AS_IS}},
            {}},
        reference_case{"TwoReferencesInARowBothExpand",
                       {{"v", "1"}},
                       ":v :v:v",
                       {{OUTCOME_LINE_END, CONT_STATEMENT, "1 11"}},
                       {{"v", SUBST_AS_IS}, {"v", SUBST_AS_IS}, {"v", SUBST_AS_IS}},
                       {}},
        reference_case{"CaseMattersInTheRecursionTest",
                       {{"A", ":a"}, {"a", "1"}},
                       ":A",
                       {{OUTCOME_LINE_END, CONT_STATEMENT, "1"}},
                       {{"A", SUBST_AS_IS}, {"a", SUBST_AS_IS}},
                       {}},
        // The value's quote opens a literal that the line closes.
        reference_case{"ValueEndingInsideAString",
                       {{"a", "'abc"}},
                       "select :a def';",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "select 'abc def';"}, done},
                       {{"a", SUBST_AS_IS}},
                       {}},
        reference_case{"ValueParenthesesCount",
                       {{"p", "(1;"}},
                       "select :p 2);",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "select (1; 2);"}, done},
                       {{"p", SUBST_AS_IS}},
                       {}},
        // Tokens end with the value: its last colon is no reference with the line's text, and
        // its minus sign and the line's make no line comment.
        reference_case{"ColonAtTheEndOfAValue",
                       {{"v", "x:"}},
                       ":v'abc' ;",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "x:'abc' ;"}, done},
                       {{"v", SUBST_AS_IS}},
                       {}},
        reference_case{"MinusSignsOnBothSidesOfTheEnd",
                       {{"v", "1 -"}},
                       ":v- 2;",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "1 -- 2;"}, done},
                       {{"v", SUBST_AS_IS}},
                       {}},
        // Were the tokens joined, $q$ would open a dollar quote.
        reference_case{"DollarTagNeverCompletedAcrossTheEnd",
                       {{"v", "$q"}},
                       ":v$ x;",
                       {{OUTCOME_SEMICOLON, CONT_NONE, "$q$ x;"}, done},
                       {{"v", SUBST_AS_IS}},
                       {}},
        reference_case{
            "NoReferenceInsideLiteralsOrAfterACast",
            {{"v", "1"}},
            "select ':v', \":v\", $$:v$$, x::v /* :v */, \\:v;",
            {{OUTCOME_SEMICOLON, CONT_NONE, "select ':v', \":v\", $$:v$$, x::v /* :v */, :v;"},
             done},
            {},
            {}}),
    [](const ::testing::TestParamInfo<reference_case> &param) { return param.param.name; });

// A value with two statements: the first scan stops inside the value, the next resumes there,
// and the line goes on only once the value is used up.
TEST(PlainReference, ValueHoldingTwoStatements) {
    variable_lexer lx(testing::variable_table{{"v", "select 1; select 2"}});
    lx.setup(":v;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select 1;"}));
    ASSERT_NE(lx.ctx->expansion_stack, nullptr);
    EXPECT_STREQ(lx.ctx->expansion_stack->variable_name, "v");
    lx.take();
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select 2;"}));
    EXPECT_EQ(lx.ctx->expansion_stack, nullptr);
    lx.take();
    EXPECT_EQ(lx.scan(), done);
}

TEST(PlainReference, WithoutALookupNothingIsCalledAndReferencesStay) {
    testing::lexer lx;  // no callbacks at all
    lx.setup("select :a, :'a', :\"a\", :{?a};");
    EXPECT_EQ(lx.scan(),
              (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select :a, :'a', :\"a\", FALSE;"}));

    const quill_scan_callbacks only_warnings = {nullptr, testing::variables::report_error, nullptr};
    testing::variables::warnings().clear();
    testing::lexer lx2(&only_warnings);
    lx2.setup(":a");
    EXPECT_EQ(lx2.scan().text, ":a");
    EXPECT_TRUE(testing::variables::warnings().empty());
}

// A lookup without report_error: the recursion is still refused, the warning dropped.
TEST(PlainReference, RecursionWithoutReportErrorIsRefusedQuietly) {
    variable_lexer lx(testing::variable_table{{"a", "(:a)"}}, &testing::without_warnings);
    lx.setup("select :a;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select (:a);"}));
    EXPECT_EQ(lx.vars.calls.size(), 2u);
}

// In an encoding that is not safe, the name reaches the lookup and the warning with its real
// bytes, and the value gets its own masked scan text and comes out unmasked.
TEST(PlainReference, UnsafeEncodingNamesAndValues) {
    const std::string name = "n\x82\xa0";      // SJIS hiragana: the trail byte is masked
    const std::string value = "'\x81\x5c' ;";  // a trail byte that looks like a backslash
    variable_lexer lx(testing::variable_table{{name, value}, {"r\x82\xa0", ":r\x82\xa0"}});
    lx.setup("select :" + name + " :r\x82\xa0", CW_ENC_SJIS);
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select '\x81\x5c' ;"}));
    lx.take();
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, ":r\x82\xa0"}));
    EXPECT_EQ(lx.vars.calls,
              (calls{{name, SUBST_AS_IS}, {"r\x82\xa0", SUBST_AS_IS}, {"r\x82\xa0", SUBST_AS_IS}}));
    EXPECT_EQ(testing::variables::warnings(),
              (warnings{"skipping recursive expansion of variable \"r\x82\xa0\"\n"}));
}

TEST(ExpansionStack, FinishAndDestroyReleaseValuesStillBeingScanned) {
    {
        variable_lexer lx(testing::variable_table{{"v", "a; b; c"}, {"w", ":v"}});
        lx.setup(":w");
        EXPECT_EQ(lx.scan().outcome, OUTCOME_SEMICOLON);
        ASSERT_NE(lx.ctx->expansion_stack, nullptr);
        lx.finish();
        EXPECT_EQ(lx.ctx->expansion_stack, nullptr);
        EXPECT_EQ(lx.ctx->line_buffer, nullptr);
        lx.take();
        lx.setup("x");  // a new line starts clean
        EXPECT_EQ(lx.scan().text, "x");
    }
    {
        variable_lexer lx(testing::variable_table{{"v", "a; b"}});
        lx.setup(":v");
        EXPECT_EQ(lx.scan().outcome, OUTCOME_SEMICOLON);
        // destroyed with the value on the stack; the leak checker watches
    }
}

TEST(ExpansionStack, SharedFunctionsUsedDirectly) {
    testing::lexer lx;
    lx.setup("line");
    quillscan_pop_buffer_stack(lx.ctx);  // an empty stack: nothing happens
    EXPECT_FALSE(quillscan_var_is_current_source(lx.ctx, "a"));

    quillscan_push_new_buffer(lx.ctx, "one", "a");
    quillscan_push_new_buffer(lx.ctx, "two", nullptr);  // unnamed: never a recursion
    EXPECT_TRUE(quillscan_var_is_current_source(lx.ctx, "a"));
    EXPECT_FALSE(quillscan_var_is_current_source(lx.ctx, "A"));
    EXPECT_EQ(lx.ctx->current_scan_text, lx.ctx->expansion_stack->scan_text);
    EXPECT_EQ(lx.ctx->expansion_stack->original_text, nullptr);  // safe encoding: no copy

    EXPECT_EQ(lx.scan().text, "twooneline");  // each source in turn, top first
    EXPECT_EQ(lx.ctx->expansion_stack, nullptr);
    EXPECT_EQ(lx.ctx->current_scan_text, lx.ctx->line_scan_text);
}

}  // namespace
}  // namespace quillscan
