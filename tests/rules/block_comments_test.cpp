// Block comments: nested, copied whole, and inert inside.
#include <gtest/gtest.h>

#include "conditions.h"
#include "line_cases.h"
#include "token_helpers.h"

namespace quillscan {
namespace {

using testing::line_case;
using testing::scan_step;
// Ends the expected steps of a line that finished with a semicolon: one more scan finds an empty
// buffer, so nothing is continued. A line that stops inside a comment has its own incomplete step
// instead.
const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

class BlockComments : public ::testing::TestWithParam<line_case> {};

TEST_P(BlockComments, Scan) {
    testing::expect_lines(GetParam());
}

// A semicolon counts only outside the outermost comment: in the first case the nesting goes 1, 2,
// 1, 0 and just the last of four semicolons ends the statement. Where a comment spans lines the
// expected texts grow, since the buffer is kept, newlines included, until a semicolon is reached.
INSTANTIATE_TEST_SUITE_P(
    Lines, BlockComments,
    ::testing::Values(
        line_case{"NestedClosesAtTheOutermostEnd",
                  {"/* a; /* b; */ c; */ x;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "/* a; /* b; */ c; */ x;"}, done}},
        line_case{"InertInside",
                  {"/* -- ' \" $$ \\x :v ; */ x;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "/* -- ' \" $$ \\x :v ; */ x;"}, done}},
        line_case{"LoneAsterisksAndSlashes",
                  {"/* a * b / c ** d // */;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "/* a * b / c ** d // */;"}, done}},
        line_case{"RunOfAsterisksCloses",
                  {"/*** banner ***/;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "/*** banner ***/;"}, done}},
        line_case{"EmptyComment", {"/**/;"}, {{OUTCOME_SEMICOLON, CONT_NONE, "/**/;"}, done}},
        line_case{"HintOpensAComment",
                  {"select /*+ index(t) */ 1;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select /*+ index(t) */ 1;"}, done}},
        line_case{"OperatorRunOpensAComment",
                  {"select 2 */* c; */ 3;"},
                  {{OUTCOME_SEMICOLON, CONT_NONE, "select 2 */* c; */ 3;"}, done}},
        line_case{"DepthCarriesAcrossLines",
                  {"/* a /* b", "*/ c;", "*/ x;"},
                  {{OUTCOME_INCOMPLETE, CONT_COMMENT, "/* a /* b"},
                   {OUTCOME_INCOMPLETE, CONT_COMMENT, "/* a /* b\n*/ c;"},
                   {OUTCOME_SEMICOLON, CONT_NONE, "/* a /* b\n*/ c;\n*/ x;"},
                   done}}),
    testing::case_name);

TEST(BlockCommentDepth, KnownAtEveryLineEnd) {
    testing::lexer lx;
    const int expected_depth[] = {1, 2, 1, 0};
    const char *lines[] = {"/* /*", "/* x", "*/", "*/"};
    for (int i = 0; i < 4; ++i) {
        lx.setup(lines[i]);
        EXPECT_EQ(lx.scan().cont, CONT_COMMENT) << lines[i];
        EXPECT_EQ(lx.ctx->comment_level, expected_depth[i]) << lines[i];
        EXPECT_EQ(lx.ctx->saved_condition, IN_BLOCK_COMMENT);
        lx.finish();
    }
    lx.setup("*/ done");
    EXPECT_EQ(lx.scan().cont, CONT_STATEMENT);
    EXPECT_EQ(lx.ctx->saved_condition, NORMAL);
}

TEST(BlockCommentTokens, OpenerKeepsTwoBytesAndScansTheRestAsText) {
    using pieces = std::vector<std::string>;
    // Were the opener to keep the whole operator run, it would swallow the closing pair too.
    EXPECT_EQ(testing::tokens_of("/*+-*/"), (pieces{"/*", "+-", "*/"}));
    // Asterisks directly before the slash belong to the closer, not to the text.
    EXPECT_EQ(testing::tokens_of("/* a **/"), (pieces{"/*", " a ", "**/"}));
}

}  // namespace
}  // namespace quillscan
