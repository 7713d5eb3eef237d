// Single-quoted literals: everything inside is text, and the literal ends exactly where the
// dialect ends it.
#include <gtest/gtest.h>

#include "conditions.h"
#include "line_cases.h"
#include "token_helpers.h"

namespace quillscan {
namespace {

using testing::line_case;
using testing::scan_step;
// Checks where each kind of single-quoted literal ends, and that nothing inside it acts as a
// statement end, command or variable. The tables compare scan steps through expect_lines, while
// the token tests look at the pieces within one source, where continuation over a line break
// becomes visible. The last tests read the saved condition, because different literal kinds can
// report the same continuation. The step below means an empty query with nothing open; rows that
// stop inside a literal or statement do not end with it.
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

class SingleQuotedLiterals : public ::testing::TestWithParam<line_case> {};

TEST_P(SingleQuotedLiterals, Scan) {
    testing::expect_lines(GetParam());
}

// The rows put a semicolon, a backslash and a colon between the quotes; had the literal ended
// early, the outcome would be a split, a command or a variable lookup. Where a backslash protects
// a quote, as in E'a;\';\:b', the literal must also run past that quote. The last row splits the
// literal right after a backslash: it must not protect the quote that begins the next line, so
// that quote closes and the semicolon ends the statement.
INSTANTIATE_TEST_SUITE_P(
    StructureInside, SingleQuotedLiterals,
    ::testing::Values(
        line_case{
            "Standard", {"x 'a;\\:b' ;"}, {{OUTCOME_SEMICOLON, CONT_NONE, "x 'a;\\:b' ;"}, done}},
        line_case{"Escape",
                  {"x E'a;\\';\\:b' ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "x E'a;\\';\\:b' ;"}, done}},
        line_case{"EscapeLowerCase",
                  {"x e'a;\\\\:b';"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "x e'a;\\\\:b';"}, done}},
        line_case{"PlainWithoutStandardStrings",
                  {"x 'a;\\';\\:b' ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "x 'a;\\';\\:b' ;"}, done},
                  false},
        line_case{
            "Bit", {"x B'0;\\:1' ;"}, {{OUTCOME_SEMICOLON, CONT_NONE, "x B'0;\\:1' ;"}, done}},
        line_case{
            "Hex", {"x x'f;\\:f' ;"}, {{OUTCOME_SEMICOLON, CONT_NONE, "x x'f;\\:f' ;"}, done}},
        line_case{
            "National", {"x N'a;\\:b' ;"}, {{OUTCOME_SEMICOLON, CONT_NONE, "x N'a;\\:b' ;"}, done}},
        line_case{"UnicodeEscape",
                  {"x U&'a;\\:b' ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "x U&'a;\\:b' ;"}, done}},
        line_case{"BackslashAsLastByteOfAnEscapeString",
                  {"x E'a\\", "';"},
                  {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "x E'a\\"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "x E'a\\\n';"},
                   done}}),
    testing::case_name);

INSTANTIATE_TEST_SUITE_P(
    Quotes, SingleQuotedLiterals,
    ::testing::Values(
        line_case{"DoubledQuoteInStandard",
                  {"'it''s;' ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "'it''s;' ;"}, done}},
        line_case{"DoubledQuoteInEscape",
                  {"E'it''s;' ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "E'it''s;' ;"}, done}},
        line_case{"DoubledQuoteInUnicode",
                  {"U&'it''s;' ;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "U&'it''s;' ;"}, done}},
        // In a bit string the first quote closes and the second opens a plain string.
        line_case{"DoubledQuoteInBitOpensAPlainString",
                  {"B'1''0;"},
                  {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "B'1''0;"}}},
        line_case{"BackslashDoesNotProtectInStandard",
                  {"'a\\';"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "'a\\';"}, done}},
        line_case{"BackslashProtectsWithoutStandardStrings",
                  {"'a\\';"},
                  {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "'a\\';"}},
                  false},
        line_case{"BackslashProtectsInEscape",
                  {"E'a\\';"},
                  {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "E'a\\';"}}},
        line_case{"EscapedBackslashBeforeTheQuote",
                  {"E'a\\\\';"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "E'a\\\\';"}, done}},
        line_case{
            "OctalHexAndUnicodeEscapes",
            {"E'\\101\\x41\\u0041\\U00000041\\u12\\x';"},
            {{OUTCOME_SEMICOLON, CONT_NONE, "E'\\101\\x41\\u0041\\U00000041\\u12\\x';"}, done}},
        // A closing quote at the end of a line closes; the next line's quote opens a new one.
        line_case{"ClosingQuoteEndsTheLine",
                  {"select 'a'", "'b;';"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "select 'a'"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 'a'\n'b;';"},
                   done}},
        line_case{"LiteralGoesOnInTheNextLine",
                  {"select 'a", "b';"},
                  {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "select 'a"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "select 'a\nb';"},
                   done}},
        // Blanks and a line comment after a literal are scanned in NORMAL: the comment is dropped.
        line_case{"SeparationAfterTheLiteral",
                  {"select 'a' -- c;"},
                  {{OUTCOME_LINE_END, CONT_STATEMENT, "select 'a' "}}},
        line_case{"MinusAfterTheLiteral",
                  {"select 'a' -1;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select 'a' -1;"}, done}}),
    testing::case_name);

// Inside one source a quote, separation holding a line break and a quote continue the literal
// (a line comment there is part of it); without a line break a new literal begins.
TEST(SingleQuotedLiteralTokens, ContinuationNeedsALineBreakInsideOneSource) {
    using pieces = std::vector<std::string>;
    // The closing quote, the comment, the line break and the reopening quote come out as one
    // piece, which shows that the literal was continued and not closed and opened anew.
    EXPECT_EQ(testing::tokens_of("'a' -- c\n 'b'"), (pieces{"'", "a", "' -- c\n '", "b", "'"}));
    EXPECT_EQ(testing::tokens_of("X'a'\n'b'"), (pieces{"X'", "a", "'\n'", "b", "'"}));
    // A carriage return with a line feed counts as the line break too.
    EXPECT_EQ(testing::tokens_of("B'1'\r\n'0'"), (pieces{"B'", "1", "'\r\n'", "0", "'"}));
    // Blanks without a line break give separate pieces: a closing quote, the blanks, and a new
    // opening quote.
    EXPECT_EQ(testing::tokens_of("'a'  'b'"), (pieces{"'", "a", "'", "  ", "'", "b", "'"}));
    // N is a word of its own followed by a plain string, unlike X and B, which form one piece with
    // their quote.
    EXPECT_EQ(testing::tokens_of("N'a'"), (pieces{"N", "'", "a", "'"}));
}

// After U&'...' the scanner still accepts a UESCAPE clause, even on the next line. In the broken
// clause 'ab' holds two characters where one is allowed, so the text is scanned again as ordinary
// SQL and must come out unchanged, neither lost nor doubled. Rescanning matters for "UESC'a;":
// UESC becomes a plain word, its quote opens a string, and the semicolon is swallowed by it.
INSTANTIATE_TEST_SUITE_P(
    AfterUnicodeEscape, SingleQuotedLiterals,
    ::testing::Values(line_case{"CompleteEscapeClause",
                                {"U&'d!0061t' UESCAPE '!';"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "U&'d!0061t' UESCAPE '!';"}, done}},
                      // Separation here is always copied, line comments included.
                      line_case{"CommentBeforeTheClauseIsKept",
                                {"U&'x' -- c", "UESCAPE '!';"},
                                {{OUTCOME_LINE_END, CONT_STATEMENT, "U&'x' -- c"},
                                 {OUTCOME_SEMICOLON, CONT_NONE, "U&'x' -- c\nUESCAPE '!';"},
                                 done}},
                      line_case{"BrokenClauseIsScannedAgain",
                                {"U&'x' UESCAPE 'ab';"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "U&'x' UESCAPE 'ab';"}, done}},
                      line_case{"BrokenClauseBeforeAQuoteOpensAString",
                                {"U&'x' UESC'a;"},
                                {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "U&'x' UESC'a;"}}},
                      line_case{"AnyOtherByteEndsTheConstruct",
                                {"U&'x';"},
                                {{OUTCOME_SEMICOLON, CONT_NONE, "U&'x';"}, done}},
                      line_case{"ClauseOnTheNextLine",
                                {"U&'x'", "  UESCAPE '!' ;"},
                                {{OUTCOME_LINE_END, CONT_STATEMENT, "U&'x'"},
                                 {OUTCOME_SEMICOLON, CONT_NONE, "U&'x'\n  UESCAPE '!' ;"},
                                 done}}),
    testing::case_name);

TEST(SingleQuotedLiteralState, AfterUnicodeStringIsAQuoteStateThatEndsLikeNormal) {
    testing::lexer lx;
    lx.setup("select U&'x'");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, "select U&'x'"}));
    EXPECT_EQ(lx.ctx->saved_condition, AFTER_UNICODE_STRING);
    // The step above looks like that of an ordinary unfinished statement, yet this query still
    // answers true, so a caller cannot infer one from the other.
    EXPECT_TRUE(quill_scan_in_quote(lx.ctx));
}

TEST(SingleQuotedLiteralState, StandardStringsDecideWhatAPlainQuoteOpens) {
    for (bool standard : {true, false}) {
        testing::lexer lx;
        lx.setup("'abc", CW_ENC_UTF8, standard);
        EXPECT_EQ(lx.scan().cont, CONT_SINGLE_QUOTE);
        // Both modes report CONT_SINGLE_QUOTE for the same input, so the saved condition is what
        // shows whether a backslash will protect a quote on the following line.
        EXPECT_EQ(lx.ctx->saved_condition, standard ? IN_STRING : IN_ESCAPE_STRING);
        EXPECT_TRUE(quill_scan_in_quote(lx.ctx));
    }
}

}  // namespace
}  // namespace quillscan
