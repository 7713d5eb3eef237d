// Quoted and tested references: the lookup's text (or TRUE / FALSE) goes straight into the
// output, unscanned; broken-off forms are a lone colon followed by ordinary SQL.
#include <gtest/gtest.h>

#include "conditions.h"
#include "variable_fixture.h"

namespace quillscan {
namespace {

using testing::lookup_call;
using testing::scan_step;
using testing::variable_lexer;
using calls = std::vector<lookup_call>;

struct quoted_case {
    const char *name;
    std::string line;
    std::string output;  // the query buffer when the line is used up
    calls lookups;
    continuation_kind cont = CONT_STATEMENT;
};

void PrintTo(const quoted_case &c, std::ostream *out) {
    *out << c.name;
}

class QuotedReferences : public ::testing::TestWithParam<quoted_case> {};

// The fixture's lookup quotes naively: 'value' and "value".
TEST_P(QuotedReferences, Scan) {
    const quoted_case &c = GetParam();
    variable_lexer lx(testing::variable_table{{"a", "v"}, {"e", ""}, {"x", "';\\(:a"}});
    lx.setup(c.line);
    scan_step step = lx.scan();
    EXPECT_EQ(step.text, c.output);
    EXPECT_EQ(step.cont, c.cont);
    EXPECT_EQ(lx.vars.calls, c.lookups);
    EXPECT_TRUE(testing::variables::warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, QuotedReferences,
    ::testing::Values(
        quoted_case{"Literal", "x :'a'", "x 'v'", {{"a", SUBST_AS_LITERAL}}},
        quoted_case{"Identifier", "x :\"a\"", "x \"v\"", {{"a", SUBST_AS_IDENTIFIER}}},
        quoted_case{"DefinedTest", "x :{?a}", "x TRUE", {{"a", SUBST_AS_IS}}},
        quoted_case{"EmptyValueIsDefined", "x :{?e}", "x TRUE", {{"e", SUBST_AS_IS}}},
        quoted_case{"UnsetLiteralIsCopied", "x :'u'", "x :'u'", {{"u", SUBST_AS_LITERAL}}},
        quoted_case{
            "UnsetIdentifierIsCopied", "x :\"u\"", "x :\"u\"", {{"u", SUBST_AS_IDENTIFIER}}},
        quoted_case{"UnsetTestIsFalse", "x :{?u}", "x FALSE", {{"u", SUBST_AS_IS}}},
        // What is substituted is never scanned: no statement end, parenthesis, literal or
        // further reference comes of it.
        quoted_case{"SubstitutedTextChangesNothing",
                    "x :'x' y",
                    "x '';\\(:a' y",
                    {{"x", SUBST_AS_LITERAL}}},
        quoted_case{"BlankInsideTheQuotes", "x :'a b'", "x :'a b'", {}},
        quoted_case{"EmptyQuotes", "x :''", "x :''", {}},
        quoted_case{"EmptyTest", "x :{?}", "x :{?}", {}},
        quoted_case{"BracesWithoutQuestionMark", "x :{a}", "x :{a}", {}},
        quoted_case{
            "NameBytesAfterTheClosingQuote", "x :\"a\"b", "x \"v\"b", {{"a", SUBST_AS_IDENTIFIER}}},
        quoted_case{
            "DoubledQuoteEndsTheReference", "x :'a''b'", "x 'v''b'", {{"a", SUBST_AS_LITERAL}}},
        quoted_case{"UnclosedQuoteOpensALiteral", "x :'a", "x :'a", {}, CONT_SINGLE_QUOTE},
        quoted_case{
            "UnclosedDoubleQuoteOpensAnIdentifier", "x :\"a", "x :\"a", {}, CONT_DOUBLE_QUOTE}),
    [](const ::testing::TestParamInfo<quoted_case> &param) { return param.param.name; });

TEST(QuotedReference, SubstitutionLeavesTheLexicalStateAlone) {
    variable_lexer lx(testing::variable_table{{"x", "';\\(:a"}});
    lx.setup("select :'x', :\"x\";");
    EXPECT_EQ(lx.scan(),
              (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select '';\\(:a', \"';\\(:a\";"}));
    EXPECT_EQ(lx.ctx->paren_level, 0);
    EXPECT_EQ(lx.ctx->saved_condition, NORMAL);
    EXPECT_EQ(lx.vars.calls.size(), 2u);
}

// Inside its own value a variable may be quoted: that is no recursion.
TEST(QuotedReference, QuotedSelfReferenceInsideItsValueIsNoRecursion) {
    variable_lexer lx(testing::variable_table{{"a", "f(:'a')"}});
    lx.setup("select :a;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select f('f(:'a')');"}));
    EXPECT_EQ(lx.vars.calls, (calls{{"a", SUBST_AS_IS}, {"a", SUBST_AS_LITERAL}}));
    EXPECT_TRUE(testing::variables::warnings().empty());
}

TEST(QuotedReference, UnsafeEncodingNameReachesTheLookupUnmasked) {
    const std::string name = "n\x81\x5c";  // the SJIS trail byte looks like a backslash
    variable_lexer lx(testing::variable_table{{name, "v"}});
    lx.setup("x :'" + name + "' :{?" + name + "}", CW_ENC_SJIS);
    EXPECT_EQ(lx.scan().text, "x 'v' TRUE");
    EXPECT_EQ(lx.vars.calls, (calls{{name, SUBST_AS_LITERAL}, {name, SUBST_AS_IS}}));
}

// The command lexer calls the two functions itself, with output set to its own buffer.
TEST(QuotedReference, CalledDirectlyWithTheCallersOutput) {
    variable_lexer lx(testing::variable_table{{"a", "v"}});
    lx.setup(":'a':{?b}");
    lx.ctx->output = lx.query;
    const char *scan = lx.ctx->current_scan_text;
    quillscan_escape_variable(lx.ctx, scan, 4, SUBST_AS_LITERAL);
    quillscan_test_variable(lx.ctx, scan + 4, 5);
    EXPECT_EQ(lx.text(), "'v'FALSE");
    quillscan_escape_variable(lx.ctx, ":''", 3, SUBST_AS_IDENTIFIER);  // an empty name is asked
    EXPECT_EQ(lx.vars.calls.back(), (lookup_call{"", SUBST_AS_IDENTIFIER}));
}

}  // namespace
}  // namespace quillscan
