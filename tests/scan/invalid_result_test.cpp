// The scan call's answer to a matching loop that returns what this lexer's rules never return
// (only another lexer's could). This binary links its own loop in place of the library's.
#include <gtest/gtest.h>

#include "common/lexer_harness.h"

namespace {

struct stub_loop {
    static inline int result = LEX_END_OF_INPUT;
    static inline int condition = 0;
};

}  // namespace

extern "C" int quill_yylex(void *, engine_state *engine) {
    static_cast<quill_scan_context *>(engine->extra)->saved_condition = stub_loop::condition;
    return stub_loop::result;
}

namespace {

void scan_once() {
    quillscan::testing::lexer lx;
    lx.setup("x");
    lx.scan();
}

TEST(ScanCallDeathTest, UnknownLoopResultIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stub_loop::result = 7;
    stub_loop::condition = 0;
    EXPECT_EXIT(scan_once(), ::testing::ExitedWithCode(1), "^invalid yylex result\n$");
}

TEST(ScanCallDeathTest, EndOfInputInAConditionOutsideTheTwelveIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stub_loop::result = LEX_END_OF_INPUT;
    for (int condition : {12, -1, 1000}) {
        stub_loop::condition = condition;
        EXPECT_EXIT(scan_once(), ::testing::ExitedWithCode(1), "^invalid YY_START\n$") << condition;
    }
}

TEST(ScanCall, AConditionOutsideTheTwelveDoesNotMatterForSemicolons) {
    stub_loop::result = LEX_SEMICOLON;
    stub_loop::condition = 12;
    quillscan::testing::lexer lx;
    lx.setup("x");
    EXPECT_EQ(lx.scan().outcome, OUTCOME_SEMICOLON);
}

}  // namespace
