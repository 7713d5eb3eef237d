// Scan texts and copy-out: continuation bytes of unsafe encodings are masked so no rule sees
// them, and every byte comes back out as it was given, NUL and 0xFF included.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/lexer_harness.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

std::string scan_text_of(const lexer &lx) {
    return std::string(lx.ctx->line_scan_text, lx.line.size() + 2);
}

TEST(SourceText, MasksEveryContinuationByteAndEndsInTwoNuls) {
    struct mask_case {
        int encoding;
        std::string line;
        std::string scan_text;  // without the two NULs
    };
    const mask_case cases[] = {
        {CW_ENC_SJIS,
         "a\x81\x5c"
         "b",
         "a\x81\xff"
         "b"},
        {CW_ENC_SJIS, "\xb1\x5c", "\xb1\x5c"},             // half-width katakana is one byte
        {CW_ENC_SJIS, "ab\x81", "ab\x81"},                 // a lead byte ends the line
        {CW_ENC_GB18030, "\x81\x30\x81", "\x81\xff\xff"},  // a 4-byte character cut at the end
        {CW_ENC_GB18030, "x\x81", "x\x81"},                // its second byte is never read
        {CW_ENC_BIG5, "\xa4\x5c\xa4\x40", "\xa4\xff\xa4\xff"},
        {CW_ENC_JOHAB, "\x88\x3b\x88\x3a", "\x88\xff\x88\xff"},
        {CW_ENC_SJIS, "\xff\x5c", "\xff\x5c"},              // 0xFF leads nothing in SJIS
        {CW_ENC_UTF8, "\xe3\x81\x82\\", "\xe3\x81\x82\\"},  // a safe encoding is copied unchanged
    };
    for (const mask_case &c : cases) {
        lexer lx;
        lx.setup(c.line, c.encoding);
        EXPECT_EQ(scan_text_of(lx), c.scan_text + std::string(2, '\0'))
            << cw_encoding_name(c.encoding) << " " << ::testing::PrintToString(c.line);
    }
}

// A trail byte with the value of a backslash, semicolon or colon is no command, statement end
// or reference; the query buffer still receives the real byte.
TEST(SourceText, MaskedTrailBytesAreNeverStructureAndComeOutReal) {
    struct trail_case {
        int encoding;
        std::string line;
        scan_step expected;
    };
    const trail_case cases[] = {
        {CW_ENC_SJIS, "x\x81\x5c;", {OUTCOME_SEMICOLON, CONT_NONE, "x\x81\x5c;"}},
        {CW_ENC_SJIS, "x\x81\x5c y", {OUTCOME_LINE_END, CONT_STATEMENT, "x\x81\x5c y"}},
        {CW_ENC_UTF8, "x\x81\x5c y", {OUTCOME_BACKSLASH, CONT_NONE, "x\x81"}},
        {CW_ENC_JOHAB, "x\x88\x3b y", {OUTCOME_LINE_END, CONT_STATEMENT, "x\x88\x3b y"}},
        {CW_ENC_JOHAB, "(\x88\x3b", {OUTCOME_INCOMPLETE, CONT_PARENTHESIS, "(\x88\x3b"}},
        {CW_ENC_GBK, "a\x81\x5c\x81\x5c", {OUTCOME_LINE_END, CONT_STATEMENT, "a\x81\x5c\x81\x5c"}},
        {CW_ENC_SJIS, "a\xff;", {OUTCOME_SEMICOLON, CONT_NONE, "a\xff;"}},
        {CW_ENC_UTF8, "a\xff;", {OUTCOME_SEMICOLON, CONT_NONE, "a\xff;"}},
    };
    for (const trail_case &c : cases) {
        lexer lx;
        lx.setup(c.line, c.encoding);
        EXPECT_EQ(lx.scan(), c.expected)
            << cw_encoding_name(c.encoding) << " " << ::testing::PrintToString(c.line);
    }
}

// The caller's line is bytes with a length: nothing past them may be read, even when the last
// byte leads a character whose length rule looks at the next byte. Under the address
// sanitizer an exact-size heap block makes any such read fail.
TEST(SourceText, NothingPastTheLineIsRead) {
    for (int encoding : {CW_ENC_GB18030, CW_ENC_SJIS, CW_ENC_BIG5, CW_ENC_UTF8}) {
        const std::string text = "q\x81";
        std::unique_ptr<char[]> exact(new char[text.size()]);
        text.copy(exact.get(), text.size());
        lexer lx;
        quill_scan_setup(lx.ctx, exact.get(), static_cast<int>(text.size()), encoding, true);
        EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, text}))
            << cw_encoding_name(encoding);
        lx.finish();
    }
}

TEST(SourceText, NulBytesInsideTheLineAreData) {
    for (int encoding : {CW_ENC_UTF8, CW_ENC_SJIS}) {
        lexer lx;
        const std::string line("a\0b;\0", 5);
        lx.setup(line, encoding);
        EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, std::string("a\0b;", 4)}));
        lx.take();
        EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_LINE_END, CONT_STATEMENT, std::string(1, '\0')}));
    }
}

TEST(SourceText, ExtractAndEmitRestoreMaskedBytes) {
    lexer lx;
    lx.setup("a\x81\x5c\xff", CW_ENC_SJIS);
    lx.ctx->output = lx.query;
    const char *scan = lx.ctx->current_scan_text;
    char *copy = quillscan_extract_substring(lx.ctx, scan, 4);
    EXPECT_EQ(std::string(copy), "a\x81\x5c\xff");
    std::free(copy);
    char *empty = quillscan_extract_substring(lx.ctx, scan + 1, 0);
    EXPECT_STREQ(empty, "");
    std::free(empty);
    quillscan_emit(lx.ctx, scan + 2, 2);
    quillscan_emit(lx.ctx, scan, 0);
    EXPECT_EQ(lx.text(), "\x5c\xff");
}

TEST(SourceTextDeathTest, LengthsThatCannotHoldTheEndMarkersAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char byte = 'x';
    for (int length : {INT_MAX, INT_MAX - 1, -1}) {
        EXPECT_EXIT(
            {
                lexer lx;
                quill_scan_setup(lx.ctx, &byte, length, CW_ENC_UTF8, true);
            },
            ::testing::ExitedWithCode(1), "cannot be scanned")
            << length;
    }
}

}  // namespace
}  // namespace quillscan
