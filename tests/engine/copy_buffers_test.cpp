// Buffers over copies of a byte range or a string: owned, current at once, NUL bytes as data,
// and independent of the bytes they were made from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_owner.h"

namespace quillscan {
namespace {

using testing::engine_owner;
using testing::lex_step;

TEST(CopyBuffers, EmptyStringMakesAnOwnedCurrentBufferWithNoData) {
    engine_owner owner;
    source_buffer *empty = quill_yy_scan_string("", owner.engine());
    EXPECT_EQ(owner.current(), empty);
    EXPECT_EQ(empty->owns_bytes, 1);
    EXPECT_EQ(empty->data_count, 0);
    EXPECT_EQ(empty->refill, 0);
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, ""}));
    quill_yy_delete_buffer(empty, owner.engine());  // the leak checker sees the copy released
    EXPECT_EQ(owner.current(), nullptr);
}

// The inner NUL is data: it ends the word before it and is a token of its own.
TEST(CopyBuffers, RangeWithAnInnerNulIsScannedWholeFromItsOwnCopy) {
    std::string range("a\0b", 3);
    engine_owner owner;
    source_buffer *copy = quill_yy_scan_bytes(range.data(), 3, owner.engine());
    range = "xyz";  // the buffer scans its copy, not these bytes
    EXPECT_EQ(copy->data_count, 3);
    EXPECT_EQ(owner.scan_to_end(),
              (std::vector<lex_step>{{LEX_END_OF_INPUT, std::string("a\0b", 3)}}));

    // No bytes at all: an empty copy, not a read through the pointer.
    source_buffer *none = quill_yy_scan_bytes(nullptr, 0, owner.engine());
    EXPECT_EQ(owner.current(), none);
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, ""}));
    quill_yy_delete_buffer(copy, owner.engine());  // replaced in its slot, so still ours
}

TEST(CopyBuffersDeathTest, NegativeLengthEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int length : {-1, -2, INT32_MIN}) {
        EXPECT_EXIT(
            {
                engine_owner owner;
                quill_yy_scan_bytes("abc", length, owner.engine());
            },
            ::testing::ExitedWithCode(2), "^bad length in yy_scan_bytes\\(\\)\n$")
            << length;
    }
}

}  // namespace
}  // namespace quillscan
