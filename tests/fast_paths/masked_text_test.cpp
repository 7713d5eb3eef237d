// Masked text, which is skipped eight bytes at a time where it is ASCII and restored in blocks
// on the way out: a multibyte character at any offset from a word boundary is masked, and a
// token longer than a block comes out with every byte it had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lexer_harness.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

// Every offset of an SJIS character whose trail byte is a quote: masked, the quote closes
// nothing, and the statement comes out whole.
TEST(MaskedText, CharacterAtEveryOffsetOfARunOfAscii) {
    for (size_t offset = 0; offset < 20; ++offset) {
        const std::string line = "select '" + std::string(offset, 'a') + "\x83'" + "';";
        lexer lx;
        lx.setup(line, CW_ENC_SJIS);
        const std::string scan_text(lx.ctx->line_scan_text, line.size());
        EXPECT_EQ(scan_text, "select '" + std::string(offset, 'a') + "\x83\xff" + "';") << offset;
        lx.finish();
        EXPECT_EQ(lx.scan_line(line, CW_ENC_SJIS),
                  (std::vector<scan_step>{{OUTCOME_SEMICOLON, CONT_NONE, line}, done}))
            << offset;
    }
}

// Tokens of thousands of bytes in which masks fall on both sides of every block boundary, and
// genuine 0xFF bytes, which come back as 0xFF.
TEST(MaskedText, LongTokensComeOutWithTheirRealBytes) {
    struct long_case {
        int encoding;
        std::string character;  // a multibyte character with a trail byte that is ASCII
    };
    const long_case cases[] = {
        {CW_ENC_SJIS, "\x83\x5c"},             // trail byte: a backslash
        {CW_ENC_BIG5, "\xa4\x27"},             // a quote
        {CW_ENC_GBK, "\x81\x3b"},              // a semicolon
        {CW_ENC_GB18030, "\x81\x30\x81\x3a"},  // a colon, in a four-byte character
    };
    for (const long_case &c : cases) {
        std::string body;
        for (int i = 0; body.size() < 3000; ++i)
            body += i % 5 == 0 ? std::string("\xff") : c.character + "x";
        for (const std::string &line : {"select E'" + body + "';", "select " + body + ";",
                                        "/* " + body + " */;", "select \"" + body + "\";"}) {
            lexer lx;
            EXPECT_EQ(lx.scan_line(line, c.encoding),
                      (std::vector<scan_step>{{OUTCOME_SEMICOLON, CONT_NONE, line}, done}))
                << c.encoding << ": " << line.substr(0, 12);
        }
    }
}

}  // namespace
}  // namespace quillscan
