// The growable text buffer: always terminated, binary-safe, amortised growth.
#include <gtest/gtest.h>

#include <string>

#include "kxsupport/kxsupport.h"

namespace {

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

    EXPECT_EQ(b.text(), std::string("ab\0c\0de", 7));
    EXPECT_EQ(b.buffer->data[b.buffer->len], '\0');
    EXPECT_GT(b.buffer->maxlen, b.buffer->len);
}

TEST(TextBuffer, GrowsFarPastItsFirstStorageWithoutLosingBytes) {
    buffer_holder b;
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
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

TEST(TextBuffer, EmptyAppendsChangeNothing) {
    buffer_holder b;
    appendBinaryKXExpBuffer(b.buffer, nullptr, 0);
    appendKXExpBufferStr(b.buffer, "");
    EXPECT_EQ(b.buffer->len, 0u);
    EXPECT_EQ(b.buffer->data[0], '\0');
}

}  // namespace
