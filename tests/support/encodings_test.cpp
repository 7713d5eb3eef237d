// The table of client encodings: names, safety, and character lengths by lead byte.
#include <gtest/gtest.h>

#include <string>

#include "kxsupport/kxsupport.h"

namespace {

// Checks the encoding functions against cases written out here: spellings to numbers, numbers to
// names and back, the server-safety answer, and character lengths. The loops over ids run from 0
// to CW_ENC_COUNT - 1, so an encoding added to the table is picked up by them without an edit.
// Numbers outside that range are tried as well and must give a null name, 0 for safety and a
// length of 1. The tests share no state and can run in any order.
TEST(Encodings, NamesIgnoreCaseDashesAndUnderscores) {
    struct name_case {
        const char *name;
        int expected;
    };
    const name_case cases[] = {
        {"UTF8", CW_ENC_UTF8},
        {"utf-8", CW_ENC_UTF8},
        {"Utf_8", CW_ENC_UTF8},
        {"ISO-8859-1", CW_ENC_LATIN1},
        {"latin1", CW_ENC_LATIN1},
        {"Shift_JIS", CW_ENC_SJIS},
        {"sjis", CW_ENC_SJIS},
        {"euc-jp", CW_ENC_EUC_JP},
        {"EUCJP", CW_ENC_EUC_JP},
        {"gb18030", CW_ENC_GB18030},
        {"WIN1252", CW_ENC_WIN1252},
        {"ASCII", CW_ENC_ASCII},
        {"", -1},
        {"UTF9", -1},
        {"UTF8X", -1},
        {"--", -1},
    };
    // "--" has nothing left once dashes are ignored; like the empty name it must give -1 rather
    // than match some entry.
    for (const name_case &c : cases) EXPECT_EQ(cw_encoding_id(c.name), c.expected) << c.name;
    EXPECT_EQ(cw_encoding_id(nullptr), -1);
}

TEST(Encodings, EveryNumberRoundTripsThroughItsName) {
    for (int id = 0; id < CW_ENC_COUNT; ++id) {
        const char *name = cw_encoding_name(id);
        // A null name ends the test here, before it is looked up and streamed below.
        ASSERT_NE(name, nullptr) << id;
        EXPECT_EQ(cw_encoding_id(name), id) << name;
    }
    EXPECT_EQ(cw_encoding_name(-1), nullptr);
    EXPECT_EQ(cw_encoding_name(CW_ENC_COUNT), nullptr);
}

TEST(Encodings, UnsafeExactlyWhereTrailBytesCanLookLikeAscii) {
    const std::string unsafe[] = {"SJIS", "BIG5", "GBK", "UHC", "GB18030", "JOHAB"};
    for (int id = 0; id < CW_ENC_COUNT; ++id) {
        // Building a std::string from null is undefined, so this relies on a name for each id in
        // range, as the round-trip test requires.
        std::string name = cw_encoding_name(id);
        bool listed = false;
        for (const std::string &u : unsafe) listed = listed || u == name;
        // Comparing two bools checks both directions: SJIS must give 0, and UTF8, which is not
        // listed, must not.
        EXPECT_EQ(cw_valid_server_encoding_id(id) == 0, listed) << name;
    }
    EXPECT_EQ(cw_valid_server_encoding_id(-1), 0);
    EXPECT_EQ(cw_valid_server_encoding_id(1000), 0);
}

TEST(Encodings, CharacterLengthsFollowEachEncodingsLeadBytes) {
    struct length_case {
        int encoding;
        const char *text;  // at least two bytes are readable
        int expected;
    };
    // The lead byte alone does not settle GB18030: 0x81 0x30 starts four bytes but 0x81 0x40 is
    // two, so the second byte must be readable.
    const length_case cases[] = {
        {CW_ENC_UTF8, "a", 1},
        {CW_ENC_UTF8, "\xc3\xa9", 2},
        {CW_ENC_UTF8, "\xe3\x81\x82", 3},
        {CW_ENC_UTF8, "\xf0\x9f\x98\x80", 4},
        {CW_ENC_UTF8, "\x80x", 1},
        {CW_ENC_LATIN1, "\xe9x", 1},
        {CW_ENC_SJIS, "\x81\x5c", 2},
        {CW_ENC_SJIS, "\x9f\x40", 2},
        {CW_ENC_SJIS, "\xe0\x40", 2},
        {CW_ENC_SJIS, "\xfc\x40", 2},
        {CW_ENC_SJIS, "\xb1x", 1},
        {CW_ENC_SJIS, "\xa0x", 1},
        {CW_ENC_SJIS, "\\x", 1},
        {CW_ENC_EUC_JP, "\xa4\xa2", 2},
        {CW_ENC_EUC_JP, "\x8e\xb1", 2},
        {CW_ENC_EUC_JP, "\x8f\xa1\xa1", 3},
        {CW_ENC_EUC_TW, "\x8e\xa2\xa1\xa1", 4},
        {CW_ENC_EUC_KR, "\xb0\xa1", 2},
        {CW_ENC_EUC_CN, "\xb0\xa1", 2},
        {CW_ENC_BIG5, "\xa4\x5c", 2},
        {CW_ENC_BIG5, "\x80x", 1},
        {CW_ENC_GBK, "\x81\x40", 2},
        {CW_ENC_UHC, "\x81\x41", 2},
        {CW_ENC_GB18030, "\x81\x30\x81\x30", 4},
        {CW_ENC_GB18030, "\x81\x40", 2},
        {CW_ENC_GB18030, "\x81", 2},
        {CW_ENC_GB18030, "\xffx", 1},
        {CW_ENC_JOHAB, "\x88\x61", 2},
        {CW_ENC_JOHAB, "\xd4x", 1},
        {CW_ENC_JOHAB, "\xe0\x31", 2},
        {-1, "\x81\x5c", 1},
        {CW_ENC_COUNT, "\x81\x5c", 1},
    };
    for (const length_case &c : cases) {
        // Going through unsigned char keeps a lead such as 0x81 from being sign-extended in the
        // message.
        EXPECT_EQ(KXmblen(c.text, c.encoding), c.expected)
            << "encoding " << c.encoding << " lead 0x" << std::hex
            << (static_cast<unsigned>(static_cast<unsigned char>(c.text[0])));
    }
}

}  // namespace
