// The matching engine on its own terms: creation, buffers over memory, switching and resuming,
// deleting, the stack's growth, and the end-of-buffer cases (end of input, last token, NUL).
#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "engine_fatal.h"
#include "rule_hooks.h"

namespace quillscan {
namespace {

// An engine owned by a scan context (whose rules run the actions) with buffers of our own.
class engine_fixture : public ::testing::Test {
  protected:
    engine_fixture() { lx.ctx->output = lx.query; }

    // Writable storage holding text and the two end markers; kept alive by the fixture.
    char *storage(const std::string &text) {
        std::string &s = texts.emplace_back(text);
        s.append(2, '\0');
        return s.data();
    }
    source_buffer *buffer_over(const std::string &text) {
        return quill_yy_scan_buffer(storage(text), text.size() + 2, engine());
    }
    engine_state *engine() { return lx.ctx->engine; }
    source_buffer *current() { return engine()->buffer_stack[engine()->stack_top]; }
    int run() { return quill_yylex(nullptr, engine()); }

    testing::lexer lx;
    std::deque<std::string> texts;  // stable addresses: the engine scans them in place
};

TEST(EngineCreation, InitReportsAMissingPlaceAndSetsNothingUp) {
    errno = 0;
    EXPECT_EQ(quill_yylex_init(nullptr), 1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(quill_yylex_init_extra(nullptr, nullptr), 1);

    int owner = 0;
    engine_state *engine = nullptr;
    ASSERT_EQ(quill_yylex_init_extra(&owner, &engine), 0);
    EXPECT_EQ(quill_yyget_extra(engine), &owner);
    EXPECT_EQ(engine->buffer_stack, nullptr);
    EXPECT_EQ(engine->initialized, 0);
    quill_yyset_extra(nullptr, engine);
    EXPECT_EQ(quill_yyget_extra(engine), nullptr);
    EXPECT_EQ(quill_yylex_destroy(engine), 0);
}

TEST_F(engine_fixture, BuffersWithoutBothEndMarkersAreRefused) {
    source_buffer *a = buffer_over("abc");
    char *resume = engine()->position;
    char none[4] = {'a', 'b', '\0', 'x'};
    char last_only[4] = {'a', 'b', 'x', '\0'};
    EXPECT_EQ(quill_yy_scan_buffer(none, 0, engine()), nullptr);
    EXPECT_EQ(quill_yy_scan_buffer(none, 1, engine()), nullptr);
    EXPECT_EQ(quill_yy_scan_buffer(none, 4, engine()), nullptr);
    EXPECT_EQ(quill_yy_scan_buffer(last_only, 4, engine()), nullptr);
    EXPECT_EQ(current(), a);
    EXPECT_EQ(engine()->position, resume);
    quill_yy_delete_buffer(a, engine());
}

TEST_F(engine_fixture, EmptyBufferFindsTheEndOfInputAtOnceAndAgain) {
    source_buffer *empty = buffer_over("");
    EXPECT_EQ(empty->status, BUFFER_NEW);
    EXPECT_EQ(run(), LEX_END_OF_INPUT);
    EXPECT_EQ(empty->status, BUFFER_NORMAL);
    EXPECT_EQ(run(), LEX_END_OF_INPUT);
    EXPECT_EQ(lx.text(), "");
    quill_yy_delete_buffer(empty, engine());
}

TEST_F(engine_fixture, BuffersResumeRightAfterTheirLastTokenWhenMadeCurrentAgain) {
    source_buffer *a = buffer_over("a;b");
    source_buffer *b = buffer_over("c;d");
    quill_yy_switch_to_buffer(a, engine());
    EXPECT_EQ(run(), LEX_SEMICOLON);
    quill_yy_switch_to_buffer(a, engine());  // already current: the resume point stays
    quill_yy_switch_to_buffer(b, engine());
    EXPECT_EQ(run(), LEX_SEMICOLON);
    quill_yy_switch_to_buffer(a, engine());
    EXPECT_EQ(run(), LEX_END_OF_INPUT);
    quill_yy_switch_to_buffer(b, engine());
    EXPECT_EQ(run(), LEX_END_OF_INPUT);
    EXPECT_EQ(lx.text(), "a;c;bd");
    EXPECT_EQ(texts[0], std::string("a;b\0\0", 5));  // the NULs after tokens were put back
    quill_yy_delete_buffer(a, engine());
    quill_yy_delete_buffer(b, engine());
}

TEST_F(engine_fixture, DeletingTheCurrentBufferLeavesNoneCurrent) {
    source_buffer *a = buffer_over("a");
    source_buffer *b = buffer_over("b");
    quill_yy_delete_buffer(a, engine());  // not current: b stays
    EXPECT_EQ(current(), b);
    quill_yy_delete_buffer(nullptr, engine());
    EXPECT_EQ(current(), b);
    quill_yy_delete_buffer(b, engine());
    EXPECT_EQ(current(), nullptr);
}

TEST_F(engine_fixture, StackHasOneSlotAfterTheFirstSwitchAndNineAfterTheSecond) {
    source_buffer *a = buffer_over("a");
    EXPECT_EQ(engine()->stack_capacity, 1u);
    quill_yy_switch_to_buffer(a, engine());  // current already; the stack still grows
    EXPECT_EQ(engine()->stack_capacity, 9u);
    EXPECT_EQ(engine()->stack_top, 0u);
    quill_yy_delete_buffer(a, engine());
}

TEST_F(engine_fixture, DestroyReleasesBuffersStillOnTheStack) {
    engine_state *own = nullptr;
    ASSERT_EQ(quill_yylex_init_extra(lx.ctx, &own), 0);
    quill_yy_scan_buffer(storage("x"), 3, own);
    EXPECT_EQ(quill_yylex_destroy(own), 0);  // the leak checker sees the buffer released
}

// A token never runs past the data: a reference at the very end is one token up to the end,
// and a NUL ends a name and forms a token by itself.
TEST(EngineEndOfBuffer, LastTokenAndNulInsideTheData) {
    struct lookups {
        std::vector<std::string> names;
    };
    static lookups seen;
    static const quill_scan_callbacks callbacks = {
        [](const char *name, substitution_quoting, void *) -> char * {
            seen.names.emplace_back(name);
            return nullptr;
        },
        nullptr, nullptr};
    seen.names.clear();
    testing::lexer lx(&callbacks);
    lx.setup(std::string("x :ab\0:cd", 9));
    EXPECT_EQ(lx.scan().text, std::string("x :ab\0:cd", 9));
    EXPECT_EQ(seen.names, (std::vector<std::string>{"ab", "cd"}));
}

TEST(EngineDeathTest, FatalErrorsWriteOneLineAndExitWithStatusTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(engine::yy_fatal_error("flex scanner jammed"), ::testing::ExitedWithCode(2),
                "^flex scanner jammed\n$");
    // The dispatcher itself refuses the default rule, which the loop no longer tests for.
    EXPECT_EXIT(
        {
            testing::lexer lx;
            engine::run_action(lx.ctx->engine, 89);
        },
        ::testing::ExitedWithCode(2), "^flex scanner jammed\n$");
    for (int action : {0, 90, 103, -5}) {
        EXPECT_EXIT(
            {
                testing::lexer lx;
                engine::run_action(lx.ctx->engine, action);
            },
            ::testing::ExitedWithCode(2), "^fatal flex scanner internal error--no action found\n$")
            << action;
    }
}

}  // namespace
}  // namespace quillscan
