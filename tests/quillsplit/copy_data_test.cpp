// The rows after COPY ... FROM STDIN (and \copy ... from stdin) are data, not SQL: they pass
// through unlexed up to the line \. and the script goes on after it.
#include <gtest/gtest.h>

#include <string>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

TEST(CopyData, FixtureComesOutAsExpectedInEachFormat) {
    // Rows holding quotes, semicolons, $$ and /*; a COPY in mid-line whose rest is scanned after
    // the rows; a \copy; a block the input ends in.
    struct case_ {
        const char *format;
        const char *expected;
    };
    const case_ cases[] = {
        {"text", "copy.expected.txt"},
        {"json", "copy.expected.jsonl"},
        {"nul", "copy.expected.nul"},
    };
    const std::string script = read_file(fixture("copy.sql"));
    for (const case_ &c : cases) {
        tool_result r = run_quillsplit({"--format", c.format, "--check"}, script);
        EXPECT_EQ(r.status, 0) << c.format;
        EXPECT_EQ(r.err, "") << c.format;
        EXPECT_EQ(r.out, read_file(fixture(c.expected))) << c.format;
    }
}

TEST(CopyData, OnlyACopyFromStandardInputIsFollowedByRows) {
    struct case_ {
        const char *statement;
        bool rows_follow;
    };
    const case_ cases[] = {
        {"COPY t FROM stdin;", true},
        {"copy s.t(a,b) from STDIN with (format csv);", true},
        {"/* dump */ COPY \"odd \"\" name\".t (\"a b\") FROM stdin;", true},
        {"COPY t FROM '/tmp/file';", false},
        {"COPY t TO stdout;", false},
        {"COPY (select 'from stdin') TO stdout;", false},
        {"select 'COPY t FROM stdin';", false},
        {"COPY t FROM stdinx;", false},
    };
    for (const case_ &c : cases) {
        tool_result r = run_quillsplit({"--format", "json"},
                                       std::string(c.statement) + "\nrow;\n\\.\nselect 1;\n");
        const bool rows = r.out.find("\"type\":\"copy_data\"") != std::string::npos;
        EXPECT_EQ(rows, c.rows_follow) << c.statement << "\n" << r.out;
    }
}

TEST(CopyData, EndLineMayCarryTheCarriageReturnOfACrlfFile) {
    tool_result r = run_quillsplit({}, "COPY t FROM stdin;\r\n1\r\n\\.\r\nselect 2;\r\n");
    EXPECT_EQ(r.out, "COPY t FROM stdin;\n1\r\n\\.\r\n\nselect 2;\n\n");
}

}  // namespace
}  // namespace quillsplit::testing
