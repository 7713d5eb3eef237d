// The scan call: a statement over two lines, the outcome of a line's end in every condition,
// and what a semicolon or backslash outcome always carries.
#include <gtest/gtest.h>

#include "common/lexer_harness.h"
#include "conditions.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

// Finishing a line drops only the line. The parenthesis depth and the query buffer carry over, so
// the second line goes on from depth 1 and its text joins straight onto "(1,", with no line break,
// as the test appends none.
TEST(ScanCall, StatementTypedOnTwoLines) {
    lexer lx;
    lx.setup("select (1,");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "select (1,"}));
    EXPECT_EQ(lx.ctx->paren_level, 1);
    lx.finish();

    lx.setup("2);");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select (1,2);"}));
    EXPECT_EQ(lx.ctx->paren_level, 0);
    // Without this take the finished statement would still be in the buffer, and the next scan
    // would report kept text at the line's end instead of an empty state.
    lx.take();
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_NONE, ""}));
    lx.finish();
}

// The end of a line in each condition, with and without an open parenthesis and kept text.
TEST(ScanCall, LineEndOutcomeInEveryCondition) {
    struct row {
        int condition;
        continuation_kind inside;  // CONT_NONE: judged like NORMAL
    };
    // The two AFTER_ conditions have no continuation of their own and are judged like NORMAL, yet
    // they still count as in a quote in the last check of the loop.
    const row rows[] = {
        {NORMAL, CONT_NONE},
        {IN_BIT_STRING, CONT_SINGLE_QUOTE},
        {IN_BLOCK_COMMENT, CONT_COMMENT},
        {IN_QUOTED_IDENT, CONT_DOUBLE_QUOTE},
        {IN_HEX_STRING, CONT_SINGLE_QUOTE},
        {IN_ESCAPE_STRING, CONT_SINGLE_QUOTE},
        {IN_STRING, CONT_SINGLE_QUOTE},
        {IN_DOLLAR_STRING, CONT_DOLLAR_QUOTE},
        {IN_UNICODE_IDENT, CONT_DOUBLE_QUOTE},
        {AFTER_UNICODE_IDENT, CONT_NONE},
        {IN_UNICODE_STRING, CONT_SINGLE_QUOTE},
        {AFTER_UNICODE_STRING, CONT_NONE},
    };
    for (const row &r : rows) {
        for (int parens : {0, 2}) {
            for (const char *kept : {"", "x"}) {
                // Each combination gets a new lexer, because the condition, the depth and the kept
                // text are written into it directly and must not leak into the next one.
                lexer lx;
                lx.ctx->saved_condition = r.condition;
                lx.ctx->paren_level = parens;
                appendKXExpBufferStr(lx.query, kept);
                // An empty line brings the scan straight to its end, so the outcome depends on the
                // preset state alone.
                lx.setup("");
                scan_step step = lx.scan();
                SCOPED_TRACE(::testing::Message() << condition_names[r.condition] << " parens "
                                                  << parens << " kept \"" << kept << "\"");
                // The branches follow the order of precedence: an open construct, then an open
                // parenthesis, then kept text. IN_STRING with depth 2 and "x" kept answers
                // CONT_SINGLE_QUOTE; NORMAL with the same depth and text answers CONT_PARENTHESIS.
                if (r.inside != CONT_NONE) {
                    EXPECT_EQ(step.outcome, OUTCOME_INCOMPLETE);
                    EXPECT_EQ(step.cont, r.inside);
                } else if (parens > 0) {
                    EXPECT_EQ(step.outcome, OUTCOME_INCOMPLETE);
                    EXPECT_EQ(step.cont, CONT_PARENTHESIS);
                } else if (*kept != '\0') {
                    EXPECT_EQ(step.outcome, OUTCOME_LINE_END);
                    EXPECT_EQ(step.cont, CONT_STATEMENT);
                } else {
                    EXPECT_EQ(step.outcome, OUTCOME_INCOMPLETE);
                    EXPECT_EQ(step.cont, CONT_NONE);
                }
                // Reporting the end of a line must leave the condition as it was, since the next
                // line starts in it.
                EXPECT_EQ(lx.ctx->saved_condition, r.condition);
                EXPECT_EQ(quill_scan_in_quote(lx.ctx), r.condition != NORMAL);
            }
        }
    }
}

TEST(ScanCall, SemicolonAndBackslashOutcomesComeWithoutContinuation) {
    lexer lx;
    lx.ctx->paren_level = 0;
    lx.setup("a; b \\x");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "a;"}));
    lx.take();
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_BACKSLASH, CONT_NONE, "b "}));
}

// The second scan appends nothing and gives the same answer; after the take the line is the same
// but the buffer is empty, so the outcome changes from OUTCOME_LINE_END to OUTCOME_INCOMPLETE.
TEST(ScanCall, RepeatedScanAtLineEndIsJudgedOnTheBufferOfThatCall) {
    lexer lx;
    lx.setup("abc");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, "abc"}));
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, "abc"}));
    lx.take();
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_NONE, ""}));
}

TEST(ScanCall, EmptyLineReportsTheStateAlone) {
    lexer lx;
    lx.setup("");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_NONE, ""}));
    lx.finish();
    // Text put straight into the buffer counts as kept just like scanned text, so the same empty
    // line now ends as an unfinished statement.
    appendKXExpBufferStr(lx.query, "select");
    lx.setup("");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, "select"}));
}

// Scanning with no line set up is a caller error; it must not touch the released line.
TEST(ScanCall, ScanWithoutALineAnswersAsAnEmptyLine) {
    lexer lx;
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_NONE, ""}));
    lx.setup("x (");
    EXPECT_EQ(lx.scan().cont, CONT_PARENTHESIS);
    lx.finish();
    // The line is gone, but the depth of 1 and the kept "x (" are still there, and the answer
    // comes from them.
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "x ("}));
}

}  // namespace
}  // namespace quillscan
