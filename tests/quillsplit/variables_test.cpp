// Variables from -v and \set in the four reference forms, \unset, our command reader's
// argument rules, recursion warnings, and a backslash command that comes out of a value.
#include <gtest/gtest.h>

#include <string>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

TEST(Variables, SetThenAllFourReferenceForms) {
    tool_result r = run_quillsplit({}, R"(\set n 42
\set s 'it''s'
select :n, :'s', :"s", :{?s}, :{?nope}, :nope, :'nope';
)");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "select 42, 'it''s', \"it's\", TRUE, FALSE, :nope, :'nope';\n\n");
}

TEST(Variables, CommandLineValuesAreOverriddenAndUnsetByTheScript) {
    tool_result r = run_quillsplit({"-v", "a=1", "--set", "b=2", "-vc=3"}, R"(select :a, :b, :c;
\set a one
\unset b
select :a, :b, :c;
)");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "select 1, 2, 3;\n\nselect one, :b, 3;\n\n");
}

TEST(Variables, SetArgumentsFollowTheQuotingRules) {
    struct case_ {
        const char *set;       // the \set line
        const char *expected;  // what :'v' then becomes
    };
    const case_ cases[] = {
        {R"(\set v a b c)", "'abc'"},         // values are joined without blanks
        {R"(\set v 'a b'   c)", "'a bc'"},    // blanks inside quotes stay
        {R"(\set v x'y z'w)", "'xy zw'"},     // pieces of one argument join
        {R"(\set v 'it''s')", "'it''s'"},     // '' is a quote
        {R"(\set v '\\')", "E'\\\\'"},        // \\ is a backslash
        {R"(\set v '\101\x42\q')", "'ABq'"},  // octal, hex, any other character
        {R"(\set v 'a\tb')", "'a\tb'"},       // \t is a tab
        {R"(\set v "a b")", "'\"a b\"'"},     // double quotes are kept
        {R"(\set v)", "''"},                  // no value: empty
        {"\\set v one\r", "'one'"},           // a CRLF line end is no part of it
    };
    for (const case_ &c : cases) {
        tool_result r = run_quillsplit({}, std::string(c.set) + "\nselect :'v';\n");
        EXPECT_EQ(r.err, "") << c.set;
        EXPECT_EQ(r.out, "select " + std::string(c.expected) + ";\n\n") << c.set;
    }
}

TEST(Variables, RefusedSetCommandsLeaveTheVariableAsItWas) {
    struct case_ {
        const char *set;
        const char *message;
    };
    const case_ cases[] = {
        {R"(\set v 'open)", "<stdin>:2: unterminated quoted string"},
        {R"(\set 1-x y)", "<stdin>:2: \\set: invalid variable name \"1-x\""},
        {R"(\set v 'a\0b')", "<stdin>:2: \\set: value of \"v\" holds a NUL byte; not set"},
    };
    for (const case_ &c : cases) {
        tool_result r = run_quillsplit({}, "\\set v old\n" + std::string(c.set) + "\nselect :v;\n");
        EXPECT_EQ(r.status, 0) << c.set;
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.set;
        EXPECT_EQ(r.out, "select old;\n\n") << c.set;
    }
}

TEST(Variables, RecursiveExpansionIsWarnedAboutWithFileAndLine) {
    const std::string script = write_temp_file("recursive.sql", "\\set a 'x :a'\n\nselect :a;\n");
    tool_result r = run_quillsplit({script});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "select x :a;\n\n");
    EXPECT_EQ(r.err, script + ":3: skipping recursive expansion of variable \"a\"\n");
}

TEST(Variables, KeepTheirValuesFromOneInputToTheNext) {
    const std::string first = write_temp_file("sets.sql", "\\set v 7\n");
    const std::string second = write_temp_file("uses.sql", "select :v;\n");
    tool_result r = run_quillsplit({first, second});
    EXPECT_EQ(r.out, "select 7;\n\n");
}

TEST(Variables, CommandInsideAValueRunsToTheEndOfTheLine) {
    // The lexer stops at the backslash inside the value; the command takes the rest of the
    // value and then the rest of the line below it. It lies in the file just past the
    // reference, up to its last argument.
    tool_result r = run_quillsplit({"--format", "json"}, R"(\set c '\\echo from value'
select 1 :c and line
;
)");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        R"({"type":"command","file":"<stdin>","line":2,"start":38,"end":47,"name":"echo","args":["from","value","and","line"]})"
        "\n"
        R"({"type":"statement","file":"<stdin>","first_line":2,"last_line":3,"start":27,"end":49,"terminated":true,"sent_by":";","text":"select 1 \n;"})"
        "\n");
}

TEST(Variables, CommandReaderKeepsMultibyteTrailBytesInTheirCharacters) {
    // 0x95 0x5C is one SJIS character; its second byte is no backslash, so it escapes nothing
    // and the quote after it closes the argument.
    tool_result r = run_quillsplit({"--encoding", "SJIS"}, "\\set v '\x95\x5c'\nselect :'v';\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "select '\x95\x5c';\n\n");
}

TEST(Variables, BackslashSemicolonAndColonAreTheLexers) {
    tool_result r = run_quillsplit({"-v", "v=1"}, "select 1 \\; select \\:v, :v;\n");
    EXPECT_EQ(r.out, "select 1 ; select :v, 1;\n\n");
}

}  // namespace
}  // namespace quillsplit::testing
