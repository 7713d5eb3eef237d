// Settings that change lexing, taken up from the next line on: \encoding, SET client_encoding,
// SET NAMES, SET standard_conforming_strings and RESET; and the statement reader behind them.
#include <string>
#include <utility>
#include <vector>

#include "lexing_settings.h"
#include "script_case.h"

namespace quillscan::testing {
namespace {

// 0x95 0x5C is one Shift JIS character whose trail byte is a backslash. Lexed as SJIS the
// escape string closes after it; lexed as UTF8 the backslash escapes the quote.
const std::string sjis_line = "select E'\x95\x5c';\n";

// Checks that a change of encoding or of standard strings reaches the lexer at the next line,
// whether it comes from a backslash command or from a finished SQL statement. The table sees the
// change through its effect: a backslash before a quote either lets the literal close or keeps it
// open, which moves the statement's end. The tests after it call the statement reader on its own,
// with no script around it, and then check the encoding stored in each item.
class Settings : public ::testing::TestWithParam<script_case> {};

TEST_P(Settings, ChangeHowTheNextLinesAreLexed) {
    EXPECT_EQ(run_script(GetParam().script), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Settings,
    ::testing::Values(
        script_case{"EncodingCommand",
                    "\\encoding SJIS\n" + sjis_line + "select 2;\n",
                    {"cmd 1 encoding(SJIS)", "stmt 2-2 [15,28) ; |select E'\x95\x5c';|",
                     "stmt 3-3 [29,38) ; |select 2;|"}},
        script_case{"WithoutItTheBackslashEscapesTheQuote",
                    sjis_line + "select 2;\n",
                    {"open 1-2 [0,23) 3 |select E'\x95\x5c';\nselect 2;|"}},
        script_case{"SetClientEncoding",
                    "SET client_encoding = 'SJIS';\n" + sjis_line,
                    {"stmt 1-1 [0,29) ; |SET client_encoding = 'SJIS';|",
                     "stmt 2-2 [30,43) ; |select E'\x95\x5c';|"}},
        script_case{"SetSessionClientEncodingTo",
                    "set session CLIENT_ENCODING to sjis;\n" + sjis_line,
                    {"stmt 1-1 [0,36) ; |set session CLIENT_ENCODING to sjis;|",
                     "stmt 2-2 [37,50) ; |select E'\x95\x5c';|"}},
        script_case{
            "SetNames",
            "SET NAMES 'SJIS';\n" + sjis_line,
            {"stmt 1-1 [0,17) ; |SET NAMES 'SJIS';|", "stmt 2-2 [18,31) ; |select E'\x95\x5c';|"}},
        // The rest of the line that changes the setting is lexed as before.
        script_case{"TakenUpFromTheNextLineOn",
                    "\\encoding SJIS\nRESET client_encoding; select E'\x95\x5c';\nx';\n",
                    {"cmd 1 encoding(SJIS)", "stmt 2-2 [15,37) ; |RESET client_encoding;|",
                     "stmt 2-2 [38,51) ; |select E'\x95\x5c';|", "open 3-3 [52,55) 3 |x';|"}},
        script_case{
            "UnknownEncodingChangesNothing",
            "\\encoding KLINGON\nSET client_encoding TO 'martian';\n" + sjis_line,
            {"cmd 1 encoding(KLINGON)", "diag 1 error|\\encoding: unknown encoding \"KLINGON\"",
             "stmt 2-2 [18,51) ; |SET client_encoding TO 'martian';|",
             "diag 2 error|unknown client encoding \"martian\"; the encoding stays UTF8",
             "open 3-3 [52,65) 3 |select E'\x95\x5c';|"}},
        // With standard strings off, a backslash in '...' escapes the quote after it.
        script_case{"StandardConformingStringsOff",
                    "SET standard_conforming_strings = off;\nselect 'it\\'s';\nselect 2;\n",
                    {"stmt 1-1 [0,38) ; |SET standard_conforming_strings = off;|",
                     "stmt 2-2 [39,54) ; |select 'it\\'s';|", "stmt 3-3 [55,64) ; |select 2;|"}},
        script_case{"StandardConformingStringsBackOn",
                    "SET standard_conforming_strings = off;\nRESET standard_conforming_strings;\n"
                    "select 'a\\';\n",
                    {"stmt 1-1 [0,38) ; |SET standard_conforming_strings = off;|",
                     "stmt 2-2 [39,73) ; |RESET standard_conforming_strings;|",
                     "stmt 3-3 [74,86) ; |select 'a\\';|"}},
        // SET LOCAL ends with the transaction, and a SET in a longer statement is no SET.
        script_case{"OtherStatementsChangeNothing",
                    "SET LOCAL standard_conforming_strings = off;\n"
                    "select 'SET standard_conforming_strings = off';\nselect 'a\\';\n",
                    {"stmt 1-1 [0,44) ; |SET LOCAL standard_conforming_strings = off;|",
                     "stmt 2-2 [45,92) ; |select 'SET standard_conforming_strings = off';|",
                     "stmt 3-3 [93,105) ; |select 'a\\';|"}}),
    case_name);

// Calls read_setting_change directly, so a failure here points at the reading of the statement and
// not at the lexer or at when a change is taken up.
TEST(Settings, StatementsAreReadWordByWord) {
    using setting = script::setting_change::setting;
    // The trailing underscore is needed because case is a keyword.
    struct case_ {
        const char *statement;
        setting which;
        // True for RESET and also for TO DEFAULT, which ask for the same thing.
        bool reset;
        // The encoding's name without its quotes and with its letter case kept, as in LATIN1 or x.
        // It is empty for a reset and for standard strings.
        const char *value;
        // Has a meaning only when standard strings are set to a value; in a reset row false does
        // not mean off.
        bool on;
    };
    // Keywords match in either case, comments may stand between words, and the closing semicolon
    // may be missing. A near miss gives none: a list of values, an escape string as the value, a
    // word too many after RESET, or SET run together with the name.
    const case_ cases[] = {
        {"SET client_encoding = 'LATIN1';", setting::client_encoding, false, "LATIN1", false},
        {"/* c */ set -- x\n names \"UTF8\" ;", setting::client_encoding, false, "UTF8", false},
        {"SET client_encoding TO DEFAULT;", setting::client_encoding, true, "", false},
        {"set standard_conforming_strings to 'OFF'", setting::standard_strings, false, "", false},
        {"set standard_conforming_strings = true;", setting::standard_strings, false, "", true},
        {"RESET ALL;", setting::both, true, "", false},
        {"-- why\n\t/* a /* b */ */ rEsEt standard_conforming_strings", setting::standard_strings,
         true, "", false},
        {"sEt SESSION client_encoding = x", setting::client_encoding, false, "x", false},
        {"", setting::none, false, "", false},
        {"/* only a comment */", setting::none, false, "", false},
        {"update t set client_encoding = x;", setting::none, false, "", false},
        {"select 1;", setting::none, false, "", false},
        {"resets all;", setting::none, false, "", false},
        {"\"set\" names 'x';", setting::client_encoding, false, "x", false},
        {"SET client_encoding = 'a', 'b';", setting::none, false, "", false},
        {"SET client_encoding = E'\\x41';", setting::none, false, "", false},
        {"SET search_path = x;", setting::none, false, "", false},
        {"SETclient_encoding = x;", setting::none, false, "", false},
        {"RESET client_encoding x;", setting::none, false, "", false},
    };
    for (const case_ &c : cases) {
        const script::setting_change change = script::read_setting_change(c.statement);
        EXPECT_EQ(change.which, c.which) << c.statement;
        // With none there is no change to describe, so the other columns of such rows are fillers
        // and are not compared.
        if (change.which == setting::none) continue;
        EXPECT_EQ(change.reset, c.reset) << c.statement;
        EXPECT_EQ(change.value, c.value) << c.statement;
        EXPECT_EQ(change.on, c.on) << c.statement;
    }
}

// Each item names the encoding its text is in: the one its line was read in, so the rest of
// the line that changes the setting keeps the old one.
TEST(SettingsEncodingOfItems, IsTheEncodingOfTheirLine) {
    // The reader is used directly because the strings compared in the table do not show an item's
    // encoding. It starts in UTF8, as the first two expected pairs show.
    quill_script *script = quill_script_create(nullptr);
    quill_script_add_input(script, "s.sql",
                           memory_script("select 1;\n\\encoding SJIS\nRESET client_encoding; " +
                                         sjis_line + "select 3;\n"));
    // Each pair owns a copy of its text, so the list can still be compared after the reader is
    // destroyed.
    std::vector<std::pair<std::string, int>> got;
    script_item item;
    while (quill_script_next(script, &item))
        if (item.kind != ITEM_INPUT_END) got.emplace_back(item.text, item.encoding);
    quill_script_destroy(script);
    const std::vector<std::pair<std::string, int>> expected = {
        {"select 1;", CW_ENC_UTF8},
        {"\\encoding SJIS", CW_ENC_UTF8},
        {"RESET client_encoding;", CW_ENC_SJIS},
        {"select E'\x95\x5c';", CW_ENC_SJIS},
        {"select 3;", CW_ENC_UTF8},
    };
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace quillscan::testing
