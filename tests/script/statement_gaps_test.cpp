// Skipping the gaps before a statement's first word, as the SET and COPY readers do: blanks,
// line comments and nested block comments, with the text's end inside any of them.
#include <gtest/gtest.h>

#include <string>

#include "statement_gaps.h"

namespace quillscan::script {
namespace {

TEST(StatementGaps, EndAtTheFirstByteOutsideThem) {
    const struct {
        std::string text;
        std::size_t from;
        std::size_t expected;
    } cases[] = {
        {"set x = 1", 0, 0},
        {"  \t\nset", 0, 4},
        {"-- a\n-- b\r\n set", 0, 12},
        {"/* a */set", 0, 7},
        {"/* a /* b */ c */ set", 0, 18},
        {"/**/ /***/ /*/**/*/x", 0, 19},
        {"/* a */ -- b\n /* c */ x", 0, 22},
        {"x /* a */ y", 1, 10},
        {"/", 0, 0},
        {"-", 0, 0},
        {"/x", 0, 0},
        {"*/ x", 0, 0},
        {"", 0, 0},
        {"   ", 0, 3},
        // A gap that runs to the end leaves nothing after it.
        {"/* never closed", 0, 15},
        {"/* a /* b */ still open", 0, 23},
        {"/* ends on a star *", 0, 19},
        {"-- no line feed", 0, 15},
        {"/*/", 0, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skip_gaps(c.text, c.from), c.expected) << ::testing::PrintToString(c.text);
}

// A long comment before a statement, as dumps write them, is passed as a whole.
TEST(StatementGaps, PassALongCommentWhole) {
    std::string text = "/*\n";
    for (int line = 0; line < 10000; ++line) text += " * a line of the comment, * and / alone\n";
    text += " */\nSET x TO 1";
    EXPECT_EQ(text.substr(skip_gaps(text, 0)), "SET x TO 1");
}

}  // namespace
}  // namespace quillscan::script
