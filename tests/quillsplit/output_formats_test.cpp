// The three output formats on one fixture, the tour script, and how JSON carries every byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

// Runs the tool on small scripts in each output format and compares what it writes with fixture
// files or with exact JSON fragments. Tables of cases drive the loops, and each assertion streams
// its case name so that a failure can be placed. The fixtures pin the output byte for byte, while
// the escaping checks search the output for one field. The helpers field and base64_decode then
// undo the JSON encoding, so the last check compares raw bytes.
TEST(OutputFormats, FixtureComesOutAsExpectedInEachFormat) {
    // Line numbers, a statement around a backslash command, \; and an unterminated tail.
    struct case_ {
        const char *format;
        const char *expected;
    };
    const case_ cases[] = {
        {"text", "formats.expected.txt"},
        {"json", "formats.expected.jsonl"},
        {"nul", "formats.expected.nul"},
    };
    const std::string script = read_file(fixture("formats.sql"));
    for (const case_ &c : cases) {
        tool_result r = run_quillsplit({"--format", c.format}, script);
        EXPECT_EQ(r.status, 0) << c.format;
        EXPECT_EQ(r.err, "") << c.format;
        EXPECT_EQ(r.out, read_file(fixture(c.expected))) << c.format;
    }
}

TEST(OutputFormats, TourScriptGivesItsExpectedOutput) {
    tool_result r = run_quillsplit({example("tour.sql")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(example("tour.expected.txt")));
}

TEST(OutputFormats, JsonNamesEachInputAsGiven) {
    const std::string first = write_temp_file("first.sql", "select 1;\n");
    const std::string second = write_temp_file("second.sql", "\\echo x\n");
    tool_result r = run_quillsplit({"--format=json", first, second});
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> lines = lines_of(r.out);
    // This has to stop the test on a mismatch, since both elements are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"file\":\"" + first + "\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"file\":\"" + second + "\""), std::string::npos) << lines[1];
}

// Collects six bits per digit and takes a byte from the top whenever eight are held. For "eA==", e
// is 30 and A is 0, so bits is 1920 with 12 held; shifting right by 4 gives 120, the letter x, and
// the 4 left-over bits are dropped at the padding.
std::string base64_decode(const std::string &text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<unsigned>(digits.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// The value of "key":"..." in a JSON line whose strings need no unescaping.
std::string field(const std::string &line, const std::string &key) {
    // With the closing quote, colon and opening quote in the pattern, asking for text cannot match
    // text_base64.
    const std::string start = "\"" + key + "\":\"";
    size_t at = line.find(start);
    // A missing key gives a visible marker, so the caller's comparison fails instead of reading
    // from a wrong offset.
    if (at == std::string::npos) return "<no " + key + ">";
    at += start.size();
    return line.substr(at, line.find('"', at) - at);
}

TEST(OutputFormats, JsonEscapesTextAndCarriesOtherBytesAsBase64) {
    struct case_ {
        const char *what;
        std::vector<std::string> args;
        std::string script;
        std::string expected_field;  // the text field exactly as written
    };
    const case_ cases[] = {
        {"quotes and backslashes",
         {},
         "select '\"q\" \\ b';\n",
         R"("text":"select '\"q\" \\ b';")"},
        {"control bytes",
         {},
         std::string("select 'a\tb\x01\x1f\x7f';\n"),
         R"("text":"select 'a\tb\u0001\u001f)"
         "\x7f"
         R"(';")"},
        {"UTF-8 passes as it is",
         {},
         "select '\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80';\n",
         "\"text\":\"select '\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80';\""},
        {"a Latin-1 byte is no UTF-8",
         {"--encoding", "LATIN1"},
         "select 'caf\xe9';\n",
         R"("text_base64":"c2VsZWN0ICdjYWbpJzs=")"},
        {"command arguments",
         {"--encoding", "LATIN1"},
         "\\echo caf\xe9 x\n",
         R"("args_base64":["Y2Fm6Q==","eA=="])"},
    };
    for (const case_ &c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "json"});
        tool_result r = run_quillsplit(args, c.script);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_NE(r.out.find(c.expected_field), std::string::npos) << c.what << "\n" << r.out;
    }
    // And back: the base64 holds exactly the statement's bytes.
    tool_result r =
        run_quillsplit({"--encoding", "LATIN1", "--format", "json"}, "select '\xff\x80\xe9;';\n");
    EXPECT_EQ(base64_decode(field(r.out, "text_base64")), "select '\xff\x80\xe9;';");
}

}  // namespace
}  // namespace quillsplit::testing
