// The growable text buffer: always terminated, binary-safe, amortised growth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kxsupport/kxsupport.h"

namespace {

// Drives the growable buffer through its functions and checks the record's data, len and maxlen
// directly. Each test takes a fresh buffer from the holder, whose destructor releases it even when
// an ASSERT leaves the test early; a holder must not be copied, or both copies would destroy one
// buffer. Text is read back by len and not up to the terminator, so NUL bytes inside it are
// compared too.
struct buffer_holder {
    KXExpBuffer buffer = createKXExpBuffer();
    ~buffer_holder() { destroyKXExpBuffer(buffer); }
    std::string text() const { return std::string(buffer->data, buffer->len); }
};

TEST(TextBuffer, AppendsKeepTerminatedTextAndNulBytes) {
    buffer_holder b;
    EXPECT_EQ(b.buffer->len, 0u);
    EXPECT_EQ(b.buffer->data[0], '\0');

    appendKXExpBufferStr(b.buffer, "ab");
    appendKXExpBufferChar(b.buffer, '\0');
    appendBinaryKXExpBuffer(b.buffer, "c\0d", 3);
    appendKXExpBufferChar(b.buffer, 'e');

    // The explicit 7 is needed because a plain literal would end at its first NUL: two bytes, NUL,
    // c, NUL, d, e.
    EXPECT_EQ(b.text(), std::string("ab\0c\0de", 7));
    EXPECT_EQ(b.buffer->data[b.buffer->len], '\0');
    // Strictly greater, because the terminator takes a byte that len does not count.
    EXPECT_GT(b.buffer->maxlen, b.buffer->len);
}

TEST(TextBuffer, GrowsFarPastItsFirstStorageWithoutLosingBytes) {
    buffer_holder b;
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        // Cycling through 26 letters makes a lost or shifted byte show up in the comparison.
        char byte = static_cast<char>('a' + i % 26);
        appendKXExpBufferChar(b.buffer, byte);
        expected += byte;
    }
    std::string block(70000, 'z');
    appendBinaryKXExpBuffer(b.buffer, block.data(), block.size());
    expected += block;
    EXPECT_EQ(b.text(), expected);
    EXPECT_EQ(b.buffer->data[b.buffer->len], '\0');
}

TEST(TextBuffer, ResetEmptiesButKeepsStorage_TermReleasesAndInitRestarts) {
    buffer_holder b;
    appendKXExpBufferStr(b.buffer, std::string(1000, 'x').c_str());
    size_t storage = b.buffer->maxlen;
    resetKXExpBuffer(b.buffer);
    EXPECT_EQ(b.text(), "");
    EXPECT_EQ(b.buffer->maxlen, storage);

    // A record owned by the caller is paired with init and term, where the holder uses create and
    // destroy. The append after term allocates again, so a second term is needed.
    KXExpBufferData local;
    initKXExpBuffer(&local);
    appendKXExpBufferStr(&local, "kept");
    EXPECT_STREQ(local.data, "kept");
    termKXExpBuffer(&local);
    EXPECT_EQ(local.data, nullptr);
    appendKXExpBufferStr(&local, "again");  // a terminated record can be used again
    EXPECT_STREQ(local.data, "again");
    termKXExpBuffer(&local);
}

// Short appends are copied in pieces that overlap; every length up to well past them, from
// every starting length, must come out byte for byte, terminated, with the bytes beyond the
// terminator untouched.
TEST(TextBuffer, AppendsOfEveryShortLengthKeepEveryByte) {
    // The 80 source bytes run from 0x21 to 0x70 without a repeat, so a piece copied to the wrong
    // place cannot go unnoticed.
    std::string source;
    for (int i = 0; i < 80; ++i) source += static_cast<char>(0x21 + i);
    for (size_t before = 0; before < 9; ++before) {
        for (size_t n = 1; n <= 70; ++n) {
            buffer_holder b;
            appendBinaryKXExpBuffer(b.buffer, std::string(before, '-').data(), before);
            const size_t room = b.buffer->maxlen;
            // The fill starts after the current terminator and reaches the last byte of storage:
            // with before = 3 it covers data[4] to data[room - 1].
            std::memset(b.buffer->data + before + 1, '#', room - before - 1);
            appendBinaryKXExpBuffer(b.buffer, source.data(), n);
            ASSERT_EQ(b.text(), std::string(before, '-') + source.substr(0, n))
                << before << " " << n;
            ASSERT_EQ(b.buffer->data[before + n], '\0');
            // The longest case needs 8 + 70 + 1 = 79 bytes, and the storage must already hold
            // that. Had it grown, the '#' fill would prove nothing about the new bytes.
            ASSERT_EQ(b.buffer->maxlen, room);
            for (size_t i = before + n + 1; i < room; ++i) ASSERT_EQ(b.buffer->data[i], '#') << i;
        }
    }
}

TEST(TextBuffer, EmptyAppendsChangeNothing) {
    buffer_holder b;
    // A null source is accepted when the length is 0.
    appendBinaryKXExpBuffer(b.buffer, nullptr, 0);
    appendKXExpBufferStr(b.buffer, "");
    EXPECT_EQ(b.buffer->len, 0u);
    EXPECT_EQ(b.buffer->data[0], '\0');
}

}  // namespace
