// Dollar-quoted literals (closed only by their own delimiter) and quoted identifiers.
#include <gtest/gtest.h>

#include "conditions.h"
#include "line_cases.h"

namespace quillscan {
namespace {

using testing::line_case;
using testing::scan_step;
// Checks that semicolons, quotes, backslashes and colons inside dollar-quoted literals and quoted
// identifiers stay plain text, and that text merely resembling an opener does not swallow the
// semicolon after it. Two tables feed one parameterized suite, whose rows go through expect_lines;
// the DollarTag tests drive a lexer by hand instead, because they inspect the tag kept in its
// context between setup, scan and finish. The step below is what one more scan gives when the line
// is used up and no statement is open, so it closes the rows whose last statement is complete.
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

class DollarQuotesIdentifiers : public ::testing::TestWithParam<line_case> {};

TEST_P(DollarQuotesIdentifiers, Scan) {
    testing::expect_lines(GetParam());
}

// The semicolon shows where a literal stands: in "$fn$ a;$x$fn$;" the first one is text and the
// second ends the statement. A scanner that consumed "$x$" as a unit would eat the dollar that
// begins the closing "$fn$" and report CONT_DOLLAR_QUOTE instead. The later rows work the other
// way round: had "$b$" in "a$b$;" opened a literal, the semicolon would be inside it and the row
// would come back incomplete.
INSTANTIATE_TEST_SUITE_P(
    DollarQuotes, DollarQuotesIdentifiers,
    ::testing::Values(line_case{"EmptyTag",
                                {"$$a;'\\:b$$;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "$$a;'\\:b$$;"}, done}},
                      line_case{"ForeignTagInside",
                                {"$fn$ a; $x$ b; $fn$;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "$fn$ a; $x$ b; $fn$;"}, done}},
                      line_case{"CloserSharesTheLastDollarOfAForeignTag",
                                {"$fn$ a;$x$fn$;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "$fn$ a;$x$fn$;"}, done}},
                      line_case{"EmptyTagInsideATaggedOne",
                                {"$fn$ $$; $fn$ ;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "$fn$ $$; $fn$ ;"}, done}},
                      line_case{"TagWithDigits",
                                {"$a1$;$a1$;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "$a1$;$a1$;"}, done}},
                      line_case{"AcrossLines",
                                {"do $body$ begin;", "end; $body$;"},
                                {{OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE, "do $body$ begin;"},
                                 {OUTCOME_SEMICOLON, CONT_NONE, "do $body$ begin;\nend; $body$;"},
                                 done}},
                      // Neither a parameter nor a dollar inside a word opens a literal.
                      line_case{"ParameterIsNoTag",
                                {"select $1;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "select $1;"}, done}},
                      line_case{"DollarInsideAWord",
                                {"select a$b$;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "select a$b$;"}, done}},
                      line_case{"DollarBeforeAWordWithoutClosingDollar",
                                {"select $a;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "select $a;"}, done}},
                      line_case{"TagCannotStartWithADigit",
                                {"select $1$;"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "select $1$;"}, done}}),
    testing::case_name);

// A doubled quote stays inside the identifier, so in "say ""hi;""" the semicolon after hi is text
// and the one after the last quote ends the statement. The rows run with no options set, yet the
// comment after U&"x" is kept, because the scanner is still waiting for a possible UESCAPE there.
INSTANTIATE_TEST_SUITE_P(
    QuotedIdentifiers, DollarQuotesIdentifiers,
    ::testing::Values(
        line_case{"StructureInside",
                  {"select \"a;\\:b'\";"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select \"a;\\:b'\";"}, done}},
        line_case{"DoubledDoubleQuote",
                  {"select \"say \"\"hi;\"\"\";"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select \"say \"\"hi;\"\"\";"}, done}},
        line_case{"AcrossLines",
                  {"select \"a", "b\";"},
                  {{OUTCOME_INCOMPLETE, CONT_DOUBLE_QUOTE, "select \"a"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select \"a\nb\";"},
                   done}},
        line_case{"UnicodeIdentifierWithClause",
                  {"select U&\"d!0061t\" UESCAPE '!';"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select U&\"d!0061t\" UESCAPE '!';"}, done}},
        line_case{"CommentAfterAUnicodeIdentifierIsKept",
                  {"select U&\"x\" -- c", "UESCAPE '!';"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "select U&\"x\" -- c"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select U&\"x\" -- c\nUESCAPE '!';"},
                   done}},
        line_case{"OtherTextAfterAUnicodeIdentifier",
                  {"select U&\"x\";"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select U&\"x\";"}, done}},
        line_case{"UnicodePrefixWithoutQuote",
                  {"select u&b;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select u&b;"}, done}}),
    testing::case_name);

TEST(DollarTag, HeldWhileOpenReplacedByTheNextAndReleasedAtCloseAndReset) {
    testing::lexer lx;
    lx.setup("$fn$ a");
    EXPECT_EQ(lx.scan().cont, CONT_DOLLAR_QUOTE);
    ASSERT_NE(lx.ctx->dollar_tag, nullptr);
    EXPECT_STREQ(lx.ctx->dollar_tag, "$fn$");
    lx.finish();

    // The first "$fn$" closes the literal left open by the previous line, and "$$" then opens
    // another, so one scan both releases a tag and stores a new one.
    lx.setup("$fn$ $$ b");
    EXPECT_EQ(lx.scan().cont, CONT_DOLLAR_QUOTE);
    EXPECT_STREQ(lx.ctx->dollar_tag, "$$");
    lx.finish();

    quill_scan_reselect_sql_lexer(lx.ctx);  // the tag stays; the next opener replaces it
    EXPECT_STREQ(lx.ctx->dollar_tag, "$$");
    // Reselecting has left the "$$" literal although its tag is still stored, so "$x$" is read as
    // an opener here and not as text.
    lx.setup("$x$");
    lx.scan();
    EXPECT_STREQ(lx.ctx->dollar_tag, "$x$");

    // The reset comes while the line is still set up and a literal is open; it must clear both the
    // tag and the saved condition, or the next line would start inside the old literal.
    quill_scan_reset(lx.ctx);
    EXPECT_EQ(lx.ctx->dollar_tag, nullptr);
    EXPECT_EQ(lx.ctx->saved_condition, NORMAL);
    lx.finish();
    lx.setup("$x$ ;");  // after the reset this opens a new literal
    // Were the old "$x$" literal still open, this tag would close it and the semicolon would end a
    // statement.
    EXPECT_EQ(lx.scan().cont, CONT_DOLLAR_QUOTE);
    lx.finish();
    lx.setup("$x$");
    EXPECT_EQ(lx.scan().cont, CONT_STATEMENT);  // and the same tag closes it on a later line
    EXPECT_EQ(lx.ctx->dollar_tag, nullptr);
}

// Tags are compared on the scan text: in an encoding that masks continuation bytes, two tags
// that differ only there are the same delimiter, and the output still holds the real bytes.
TEST(DollarTag, MaskedContinuationBytesCompareEqual) {
    // The two tags differ in their second byte alone, a0 against a1. Shift JIS treats that byte as
    // the continuation of 82, so it is masked before the tags are compared.
    const std::string line = "$\x82\xa0$ x; $\x82\xa1$;";
    testing::lexer sjis;
    sjis.setup(line, CW_ENC_SJIS);
    // Comparing the query with the unmasked line proves that the mask never reaches the output.
    EXPECT_EQ(sjis.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, line}));
    EXPECT_EQ(sjis.ctx->dollar_tag, nullptr);

    testing::lexer utf8;
    utf8.setup(line, CW_ENC_UTF8);
    // Nothing is masked in UTF-8, so the second tag is not the closer and both semicolons remain
    // inside the open literal.
    EXPECT_EQ(utf8.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE, line}));
}

}  // namespace
}  // namespace quillscan
