// Allocation that never comes back without memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kxsupport/kxsupport.h"

namespace {

TEST(Allocation, BlocksAreUsableAndZeroFilledWhereAsked) {
    auto *zeroed = static_cast<unsigned char *>(cw_malloc0(64));
    for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0) << i;
    std::free(zeroed);

    char *copy = cw_strdup("a\xff;b");
    EXPECT_STREQ(copy, "a\xff;b");
    std::free(copy);

    void *empty = cw_malloc(0);  // a real block, not null, so callers need no test
    EXPECT_NE(empty, nullptr);
    std::free(empty);
}

TEST(AllocationDeathTest, ExhaustionEndsTheProcessWithOneClearLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cw_malloc(SIZE_MAX / 2), testing::ExitedWithCode(1),
                "out of memory \\([0-9]+ bytes requested\\)");
    EXPECT_EXIT(cw_malloc0(SIZE_MAX / 2), testing::ExitedWithCode(1), "out of memory");
}

}  // namespace
