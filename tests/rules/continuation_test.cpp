// What the next line continues, for a line that ends inside each construct, and the condition
// left saved for it.
#include <gtest/gtest.h>

#include "common/lexer_harness.h"
#include "conditions.h"

namespace quillscan {
namespace {

TEST(Continuation, LineEndingInsideEachConstruct) {
    struct construct_case {
        const char *line;
        // Matters for a plain quote only: when false, 'abc is scanned as an escape string, as the
        // first two cases show.
        bool standard_strings;
        scan_outcome outcome;
        continuation_kind cont;
        int condition;
    };
    // An open parenthesis is reported through the continuation while the condition stays NORMAL. A
    // closed U& literal is the reverse: the line may end as a statement, yet the condition is not
    // NORMAL. With both, as in (U&'abc', the parenthesis decides outcome and continuation. The tag
    // $f$ does not close $fn$, and one closer leaves the outer of two comments open.
    const construct_case cases[] = {
        {"x 'abc", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_STRING},
        {"x 'abc", false, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_ESCAPE_STRING},
        {"x E'abc", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_ESCAPE_STRING},
        {"x E'abc\\", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_ESCAPE_STRING},
        {"x B'01", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_BIT_STRING},
        {"x X'ff", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_HEX_STRING},
        {"x N'abc", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_STRING},
        {"x U&'abc", true, OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, IN_UNICODE_STRING},
        {"x \"abc", true, OUTCOME_INCOMPLETE, CONT_DOUBLE_QUOTE, IN_QUOTED_IDENT},
        {"x U&\"abc", true, OUTCOME_INCOMPLETE, CONT_DOUBLE_QUOTE, IN_UNICODE_IDENT},
        {"x $$abc", true, OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE, IN_DOLLAR_STRING},
        {"x $fn$abc $f$", true, OUTCOME_INCOMPLETE, CONT_DOLLAR_QUOTE, IN_DOLLAR_STRING},
        {"x /* abc", true, OUTCOME_INCOMPLETE, CONT_COMMENT, IN_BLOCK_COMMENT},
        {"x /* /* */", true, OUTCOME_INCOMPLETE, CONT_COMMENT, IN_BLOCK_COMMENT},
        {"x (", true, OUTCOME_INCOMPLETE, CONT_PARENTHESIS, NORMAL},
        {"x U&'abc'", true, OUTCOME_LINE_END, CONT_STATEMENT, AFTER_UNICODE_STRING},
        {"x U&\"abc\"", true, OUTCOME_LINE_END, CONT_STATEMENT, AFTER_UNICODE_IDENT},
        {"(U&'abc'", true, OUTCOME_INCOMPLETE, CONT_PARENTHESIS, AFTER_UNICODE_STRING},
        {"x 'abc'", true, OUTCOME_LINE_END, CONT_STATEMENT, NORMAL},
    };
    for (const construct_case &c : cases) {
        // A new lexer for each case, because an open construct or parenthesis would carry over
        // into the next line.
        testing::lexer lx;
        lx.setup(c.line, CW_ENC_UTF8, c.standard_strings);
        testing::scan_step step = lx.scan();
        EXPECT_EQ(step.outcome, c.outcome) << c.line;
        EXPECT_EQ(step.cont, c.cont) << c.line;
        // Even an unfinished construct is already copied whole at the line end, a trailing
        // backslash included, and no newline is added.
        EXPECT_EQ(step.text, c.line) << c.line;
        EXPECT_EQ(lx.ctx->saved_condition, c.condition) << c.line;
        // Wider than its name: true inside comments and after a closed U& literal, false for an
        // open parenthesis.
        EXPECT_EQ(quill_scan_in_quote(lx.ctx), c.condition != NORMAL) << c.line;
    }
}

}  // namespace
}  // namespace quillscan
