// The life of a context: finish, reset, reselect and destroy in the states a caller meets.
#include <gtest/gtest.h>

#include "common/lexer_harness.h"
#include "conditions.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

TEST(ContextLifecycle, CreationStartsEmpty) {
    const quill_scan_callbacks callbacks = {nullptr, nullptr, nullptr};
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

// A finished line's scan text and buffer record serve the next line that fits in them. Each line
// must see only its own bytes: a short line after a long one ends at its own end markers, not
// in what the long one left behind, and a longer line gets storage of its own. The lengths
// cross the size above which a scan text is not kept, and SJIS masks in reused storage too.
TEST(ContextLifecycle, LinesReuseStorageAndSeeOnlyTheirOwnBytes) {
    const std::string long_tail(70 * 1024, '2');
    struct line_case {
        std::string text;
        std::vector<scan_step> steps;
    };
    const std::vector<line_case> lines = {
        {"select 1; select 22222222;",
         {{OUTCOME_SEMICOLON, CONT_NONE, "select 1;"},
          {OUTCOME_SEMICOLON, CONT_NONE, "select 22222222;"},
          {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        {"select 3", {{OUTCOME_LINE_END, CONT_STATEMENT, "select 3"}}},
        {"", {{OUTCOME_LINE_END, CONT_STATEMENT, "select 3\n"}}},
        {";",
         {{OUTCOME_SEMICOLON, CONT_NONE, "select 3\n\n;"}, {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        {"select '" + long_tail + "';",
         {{OUTCOME_SEMICOLON, CONT_NONE, "select '" + long_tail + "';"},
          {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        {"select 4", {{OUTCOME_LINE_END, CONT_STATEMENT, "select 4"}}},
        {"; select '\x95\x5c';",
         {{OUTCOME_SEMICOLON, CONT_NONE, "select 4\n;"},
          {OUTCOME_SEMICOLON, CONT_NONE, "select '\x95\x5c';"},
          {OUTCOME_INCOMPLETE, CONT_NONE, ""}}},
        {"select '\x95\x5c", {{OUTCOME_INCOMPLETE, CONT_SINGLE_QUOTE, "select '\x95\x5c"}}},
    };
    lexer lx;
    for (const line_case &line : lines) {
        if (lx.query->len != 0) appendKXExpBufferChar(lx.query, '\n');
        EXPECT_EQ(lx.scan_line(line.text, CW_ENC_SJIS), line.steps) << line.text.substr(0, 40);
    }
}

TEST(ContextLifecycle, DestroyWithALineSetUpReleasesIt) {
    lexer lx;
    lx.setup("select 1");
    lx.scan();
    // the harness destroys the context with the line still set up; the leak checker watches
}

}  // namespace
}  // namespace quillscan
