// The life of a context: finish, reset, reselect and destroy in the states a caller meets.
#include <gtest/gtest.h>

#include "common/lexer_harness.h"
#include "conditions.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

TEST(ContextLifecycle, CreationStartsEmpty) {
    const quill_scan_callbacks callbacks = {nullptr, nullptr};
    quill_scan_context *ctx = quill_scan_create(&callbacks);
    EXPECT_EQ(ctx->callbacks, &callbacks);
    EXPECT_EQ(quill_yyget_extra(ctx->engine), ctx);
    EXPECT_EQ(ctx->saved_condition, NORMAL);
    EXPECT_EQ(ctx->paren_level, 0);
    EXPECT_EQ(ctx->dollar_tag, nullptr);
    EXPECT_EQ(ctx->expansion_stack, nullptr);
    EXPECT_EQ(ctx->line_buffer, nullptr);
    int marker = 0;
    quill_scan_set_passthrough(ctx, &marker);
    EXPECT_EQ(ctx->callback_context, &marker);
    quill_scan_destroy(ctx);
    quill_scan_destroy(nullptr);
}

TEST(ContextLifecycle, FinishReleasesTheLineAndMayRepeat) {
    lexer lx;
    lx.finish();  // no line: nothing happens
    lx.setup("select (1");
    EXPECT_NE(lx.ctx->line_buffer, nullptr);
    lx.scan();
    lx.finish();
    EXPECT_EQ(lx.ctx->line_buffer, nullptr);
    EXPECT_EQ(lx.ctx->line_scan_text, nullptr);
    lx.finish();
    EXPECT_EQ(lx.ctx->paren_level, 1);  // the lexical state outlives the line
}

TEST(ContextLifecycle, ReselectKeepsParenthesesSoASemicolonStillWaits) {
    lexer lx;
    lx.setup("select (1;");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "select (1;"}));
    lx.finish();
    lx.ctx->saved_condition = IN_QUOTED_IDENT;  // as another lexer might leave it
    quill_scan_reselect_sql_lexer(lx.ctx);
    EXPECT_EQ(lx.ctx->saved_condition, NORMAL);
    EXPECT_EQ(lx.ctx->paren_level, 1);
    lx.setup("2);");
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, "select (1;2);"}));
}

TEST(ContextLifecycle, ResetClearsTheLexicalStateOnly) {
    lexer lx;
    lx.setup("select ((");
    lx.scan();
    lx.ctx->saved_condition = IN_BLOCK_COMMENT;
    lx.ctx->comment_level = 3;
    quill_scan_reset(lx.ctx);
    EXPECT_EQ(lx.ctx->saved_condition, NORMAL);
    EXPECT_EQ(lx.ctx->paren_level, 0);
    EXPECT_EQ(lx.ctx->comment_level, 0);
    EXPECT_NE(lx.ctx->line_buffer, nullptr);  // the line is still set up
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, "select (("}));
}

TEST(ContextLifecycle, DestroyWithALineSetUpReleasesIt) {
    lexer lx;
    lx.setup("select 1");
    lx.scan();
    // the harness destroys the context with the line still set up; the leak checker watches
}

}  // namespace
}  // namespace quillscan
