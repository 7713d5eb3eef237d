// :'v' and :"v" are where a value could break out into the statement. For hostile values in
// several encodings and both standard-strings settings, the produced literal and identifier
// must mean exactly the value, as an independent reading of the dialect's rules decodes them,
// and the statement must still end where the script's semicolon is. Values that are not valid
// in the encoding are refused and the reference stays as typed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "kxsupport/kxsupport.h"
#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

// Reads a string literal at text[at] the way the server does: whole characters of the
// encoding, '' for a quote, and in an escape string (E'...', or '...' with standard strings
// off) a backslash taking the next character. Returns the value; at ends after the literal.
std::optional<std::string> decode_literal(const std::string &text, size_t &at, int encoding,
                                          bool standard_strings) {
    bool escapes = !standard_strings;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        escapes = true;
        ++at;
    }
    if (at >= text.size() || text[at] != '\'') return std::nullopt;
    ++at;
    std::string value;
    while (at < text.size()) {
        size_t length = static_cast<size_t>(KXmblen(text.c_str() + at, encoding));
        if (length > 1) {
            value.append(text, at, length);
            at += length;
            continue;
        }
        char c = text[at];
        if (c == '\'') {
            if (at + 1 < text.size() && text[at + 1] == '\'') {
                value += '\'';
                at += 2;
                continue;
            }
            ++at;
            return value;
        }
        if (escapes && c == '\\' && at + 1 < text.size()) {
            char next = text[at + 1];
            if (next != '\\' && next != '\'') return std::nullopt;  // we never write others
            value += next;
            at += 2;
            continue;
        }
        value += c;
        ++at;
    }
    return std::nullopt;
}

std::optional<std::string> decode_identifier(const std::string &text, size_t &at, int encoding) {
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    ++at;
    std::string value;
    while (at < text.size()) {
        size_t length = static_cast<size_t>(KXmblen(text.c_str() + at, encoding));
        if (length == 1 && text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
                value += '"';
                at += 2;
                continue;
            }
            ++at;
            return value;
        }
        value.append(text, at, length);
        at += length;
    }
    return std::nullopt;
}

// The statements of a script as the library splits it, one line at a time.
std::vector<std::string> split_with_library(const std::string &script, int encoding,
                                            bool standard_strings) {
    quillscan::testing::lexer lx;
    std::vector<std::string> statements;
    for (const std::string &line : lines_of(script)) {
        if (lx.query->len != 0) appendKXExpBufferChar(lx.query, '\n');
        for (const quillscan::testing::scan_step &step :
             lx.scan_line(line, encoding, standard_strings)) {
            if (step.outcome == OUTCOME_SEMICOLON) statements.push_back(step.text);
        }
    }
    if (lx.query->len != 0) statements.push_back(lx.text());
    return statements;
}

TEST(Quoting, HostileValuesMeanExactlyThemselves) {
    struct case_ {
        const char *encoding;
        std::string value;
    };
    const case_ cases[] = {
        {"UTF8", "it's"},
        {"UTF8", "'; DROP TABLE t; --"},
        {"UTF8", "a\\b"},
        {"UTF8", "\\'; DROP TABLE t; --"},
        {"UTF8", "''\\\\'"},
        {"UTF8", "\"; DROP TABLE t; --"},
        {"UTF8", "\xc3\xa9'\\\xf0\x9f\x98\x80"},
        {"UTF8", ""},
        // SJIS 0x95 0x5C is one character whose trail byte has the value of a backslash.
        {"SJIS", "\x95\x5c"},
        {"SJIS", "\x95\x5c'; DROP TABLE t; --"},
        {"SJIS", "\x95\x5c\\'\x95\x5c"},
        {"BIG5", "\xa5\x5c'; DROP TABLE t; --"},
        {"GBK", "\x81\x5c\\"},
        {"GB18030", "\x81\x30\x81\x30'\x81\x5c"},
        {"UHC", "\x81\x5a'"},
        {"JOHAB", "\x88\x5c'\""},
        {"LATIN1", "\xe9'\\"},
    };
    for (const case_ &c : cases) {
        const int encoding = cw_encoding_id(c.encoding);
        for (bool standard_strings : {true, false}) {
            SCOPED_TRACE(std::string(c.encoding) + " value [" + c.value + "] standard_strings " +
                         (standard_strings ? "on" : "off"));
            tool_result r = run_quillsplit(
                {"--encoding", c.encoding, "--standard-strings", standard_strings ? "on" : "off",
                 "--format", "nul", "-v", "v=" + c.value},
                "select :'v' as l, :\"v\" as i; select 2;\n");
            ASSERT_EQ(r.status, 0);
            ASSERT_EQ(r.err, "");
            const std::string statement = r.out.substr(0, r.out.find('\0'));
            EXPECT_EQ(r.out.substr(statement.size()), std::string("\0select 2;\0", 11));

            size_t at = std::string("select ").size();
            std::optional<std::string> literal =
                decode_literal(statement, at, encoding, standard_strings);
            ASSERT_TRUE(literal.has_value()) << statement;
            EXPECT_EQ(*literal, c.value) << statement;
            ASSERT_EQ(statement.compare(at, 7, " as l, "), 0) << statement;
            at += 7;
            std::optional<std::string> identifier = decode_identifier(statement, at, encoding);
            ASSERT_TRUE(identifier.has_value()) << statement;
            EXPECT_EQ(*identifier, c.value) << statement;
            EXPECT_EQ(statement.substr(at), " as i;");

            // The server's lexer, here the library itself, reads the produced statement as one.
            std::vector<std::string> again =
                split_with_library(statement + " select 2;", encoding, standard_strings);
            ASSERT_EQ(again.size(), 2u) << statement;
            EXPECT_EQ(again[0], statement);
        }
    }
}

TEST(Quoting, AnEscapeLiteralAfterAWordStartsWithABlank) {
    tool_result r = run_quillsplit({"-v", "v=a\\b"}, "select x:'v', (:'v'), 'p':'v';\n");
    EXPECT_EQ(r.out, "select x E'a\\\\b', (E'a\\\\b'), 'p'E'a\\\\b';\n\n");
}

TEST(Quoting, ValuesInvalidInTheEncodingAreRefusedAndLeftAsTyped) {
    struct case_ {
        const char *encoding;
        const char *value;
        const char *why;
    };
    const case_ cases[] = {
        {"UTF8", "\xff", "a byte that starts nothing"},
        {"UTF8", "a\x80", "a stray continuation byte"},
        {"UTF8", "\xc0\xaf", "an overlong slash"},
        {"UTF8", "\xe0\x80\xa7", "an overlong quote"},
        {"UTF8", "\xed\xa0\x80", "a surrogate"},
        {"UTF8", "\xf4\x90\x80\x80", "above U+10FFFF"},
        {"UTF8", "ok\xe2\x82", "cut off at the end"},
        {"SJIS", "ab\x95", "a lead byte at the end"},
        {"SJIS", "\x95\x27", "a quote cannot be a trail byte"},
        {"SJIS", "\x80", "no character"},
        {"EUC_JP", "\xa1\x5c", "a backslash cannot be a trail byte"},
        {"BIG5", "\xa5\x7f", "a trail byte out of range"},
        {"GBK", "\x81\xff", "a trail byte out of range"},
        {"GB18030", "\x81\x30\x81", "a four-byte character cut off"},
        {"UHC", "\x81\x5c", "a trail byte out of range"},
        {"JOHAB", "\x84\x27", "a trail byte out of range"},
        {"ASCII", "\xe9", "no 7-bit character"},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + ": " + c.why);
        tool_result r =
            run_quillsplit({"--encoding", c.encoding, "-v", std::string("v=") + c.value},
                           "select :'v', :\"v\";\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "select :'v', :\"v\";\n\n");
        const std::string name = cw_encoding_name(cw_encoding_id(c.encoding));
        EXPECT_EQ(r.err,
                  "<stdin>:1: value of variable \"v\" is not valid " + name +
                      "; :'v' left as typed\n<stdin>:1: value of variable \"v\" is not valid " +
                      name + "; :\"v\" left as typed\n");
    }
}

}  // namespace
}  // namespace quillsplit::testing
