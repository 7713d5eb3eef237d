// The accessors with and without a current buffer, and the allocation hooks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_owner.h"

namespace quillscan {
namespace {

using testing::engine_owner;
using testing::lex_step;

TEST(Accessors, LineAndColumnAnswerZeroWithNoBuffer) {
    engine_owner owner;
    EXPECT_EQ(quill_yyget_lineno(owner.engine()), 0);
    EXPECT_EQ(quill_yyget_column(owner.engine()), 0);
}

TEST(AccessorsDeathTest, LineAndColumnSettersNeedABuffer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine_owner owner;
            quill_yyset_lineno(3, owner.engine());
        },
        ::testing::ExitedWithCode(2), "^yyset_lineno called with no buffer\n$");
    EXPECT_EXIT(
        {
            engine_owner owner;
            quill_yyset_column(3, owner.engine());
        },
        ::testing::ExitedWithCode(2), "^yyset_column called with no buffer\n$");
}

// Line and column belong to the buffer and matching leaves them as they were set; the token
// accessors show the latest token.
TEST(Accessors, ReadAndWriteTheirFieldsWithABuffer) {
    engine_owner owner;
    engine_state *engine = owner.engine();
    source_buffer *first = quill_yy_scan_string("select\n1;\n2", engine);
    EXPECT_EQ(quill_yyget_lineno(engine), 1);
    EXPECT_EQ(quill_yyget_column(engine), 0);
    quill_yyset_lineno(40, engine);
    quill_yyset_column(7, engine);

    int value = 0;
    EXPECT_EQ(quill_yylex(&value, engine), LEX_SEMICOLON);
    EXPECT_EQ(quill_yyget_lval(engine), &value);
    EXPECT_EQ(quill_yyget_lineno(engine), 40);
    EXPECT_EQ(quill_yyget_column(engine), 7);
    EXPECT_EQ(quill_yyget_leng(engine), 1);
    EXPECT_STREQ(quill_yyget_text(engine), ";");

    source_buffer *second = quill_yy_scan_string("x", engine);  // a new buffer starts at 1, 0
    EXPECT_EQ(quill_yyget_lineno(engine), 1);
    EXPECT_EQ(quill_yyget_column(engine), 0);
    quill_yy_switch_to_buffer(first, engine);
    EXPECT_EQ(quill_yyget_lineno(engine), 40);
    quill_yy_delete_buffer(second, engine);

    int other = 0;
    quill_yyset_lval(&other, engine);
    EXPECT_EQ(quill_yyget_lval(engine), &other);
    EXPECT_EQ(quill_yylex(nullptr, engine), LEX_END_OF_INPUT);  // each run stores its argument
    EXPECT_EQ(quill_yyget_lval(engine), nullptr);

    EXPECT_EQ(quill_yyget_out(engine), stdout);  // set by the first run
    quill_yyset_out(stderr, engine);
    EXPECT_EQ(quill_yyget_out(engine), stderr);
    quill_yyset_in(stderr, engine);
    EXPECT_EQ(quill_yyget_in(engine), stderr);
    EXPECT_EQ(first->in_stream, nullptr);
    EXPECT_EQ(quill_yyget_debug(engine), 0);
    quill_yyset_debug(1, engine);
    EXPECT_EQ(quill_yyget_debug(engine), 1);
}

// The hooks and the engine share one allocator: a buffer may own storage from the hooks.
TEST(AllocationHooks, ForwardToTheStandardAllocator) {
    engine_owner owner;
    auto *memory = static_cast<char *>(quill_yyalloc(4, owner.engine()));
    ASSERT_NE(memory, nullptr);
    std::memcpy(memory, "ab\0", 4);
    memory = static_cast<char *>(quill_yyrealloc(memory, 64, owner.engine()));
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory, "ab");
    memory[2] = memory[3] = '\0';
    source_buffer *buffer = quill_yy_scan_buffer(memory, 4, owner.engine());
    ASSERT_NE(buffer, nullptr);
    buffer->owns_bytes = 1;
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, "ab"}));
    quill_yy_delete_buffer(buffer, owner.engine());  // releases memory from the hooks

    quill_yyfree(std::malloc(8), owner.engine());
    quill_yyfree(nullptr, owner.engine());
}

}  // namespace
}  // namespace quillscan
