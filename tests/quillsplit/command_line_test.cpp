// The command line: every error is one line on standard error with exit status 2, output
// already made is kept, and --help and --version answer on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

// Runs quillsplit with chosen arguments and input, then compares its exit status and both output
// streams with literal text, so rewording a message breaks a test here. Tables hold the cases that
// differ only in their arguments, while runs that need a particular output or file order stand
// alone. Script files are written to temporary paths first, and those paths reappear in the
// arguments.
TEST(CommandLine, ErrorsAreOneClearLineAndStatusTwo) {
    const std::string dir = ::testing::TempDir();
    struct case_ {
        std::vector<std::string> args;
        // Held without the "quillsplit: " prefix and the final line feed, which the loop adds.
        std::string message;
    };
    const case_ cases[] = {
        {{"--bogus"}, "unknown option '--bogus' (see quillsplit --help)"},
        {{"-x"}, "unknown option '-x' (see quillsplit --help)"},
        {{"/nonexistent/x.sql"}, "cannot open /nonexistent/x.sql: No such file or directory"},
        // A directory is refused when it is opened, before anything is read from it.
        {{dir}, "cannot open " + dir + ": Is a directory"},
        {{"--encoding", "KLINGON"}, "unknown encoding 'KLINGON'"},
        {{"--encoding"}, "option --encoding needs a value"},
        {{"-v", "novalue"}, "malformed variable assignment 'novalue' (expected NAME=VALUE)"},
        {{"-v", "=1"}, "malformed variable assignment '=1': the name is empty"},
        {{"--set=a-b=1"}, "malformed variable assignment 'a-b=1': 'a-b' is not a variable name"},
        {{"-v"}, "option -v needs a value"},
        {{"--format", "xml"}, "unknown output format 'xml' (use text, json or nul)"},
        {{"--standard-strings=maybe"},
         "invalid value 'maybe' for --standard-strings (use on or off)"},
        {{"--check=yes"}, "option --check takes no value"},
        {{"--no-includes=1"}, "option --no-includes takes no value"},
        {{"--sql-bodies", "maybe"}, "invalid value 'maybe' for --sql-bodies (use on or off)"},
        {{"--line-comments=strip"}, "invalid value 'strip' for --line-comments (use keep or drop)"},
    };
    for (const case_ &c : cases) {
        // The input is a valid statement, so the empty output expected below shows that nothing
        // was split before the error.
        tool_result r = run_quillsplit(c.args, "select 1;\n");
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(r.err, "quillsplit: " + c.message + "\n");
    }
}

TEST(CommandLine, WhatWasSplitBeforeAnErrorIsKept) {
    const std::string good = write_temp_file("good.sql", "select 1;\nselect 2;\n");
    // The good file is named again after the missing one: two statements rather than four in the
    // output show that the run stops at the first file it cannot open.
    tool_result r = run_quillsplit({"--format", "nul", good, "/nonexistent/y.sql", good});
    EXPECT_EQ(r.status, 2);
    // The length is given because a plain C string would end at the first NUL; each statement is
    // nine characters and its NUL, so two make 20 bytes.
    EXPECT_EQ(r.out, std::string("select 1;\0select 2;\0", 20));
    EXPECT_EQ(r.err, "quillsplit: cannot open /nonexistent/y.sql: No such file or directory\n");
}

TEST(CommandLine, FailedOutputIsAnError) {
    // On Linux, writes to /dev/full fail with "No space left on device", which gives a write error
    // without filling a disk.
    tool_result r = run_quillsplit_to({}, "select 1;\n", "/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillsplit: cannot write the output: No space left on device\n");
}

TEST(CommandLine, HelpAndVersion) {
    for (const char *arg : {"--help", "-h"}) {
        tool_result r = run_quillsplit({arg});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r.out.rfind("Usage: quillsplit [OPTION...] [FILE...]\n", 0), 0u) << r.out;
        for (const char *option : {"--format", "--set", "--encoding", "--standard-strings",
                                   "--check", "--help", "--version"}) {
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
        }
    }
    for (const char *arg : {"--version", "-V"}) {
        tool_result r = run_quillsplit({arg});
        EXPECT_EQ(r.status, 0);
        // The macro must expand to a string literal, since it is joined to its neighbours at
        // compile time.
        EXPECT_EQ(r.out, "quillsplit " QUILLSPLIT_VERSION_TEXT "\n");
    }
}

TEST(CommandLine, EncodingAliasesAndAnyOptionOrderAreAccepted) {
    const std::string script = write_temp_file("one.sql", "select 1;\n");
    // Covers an option before and after the file name, values given both as a separate word and
    // after "=", "--" ahead of a file, and "-" for standard input.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--encoding", "shift_jis", script},
             {script, "--encoding=utf-8", "--format=nul"},
             {"--", script},
             {"-", "--standard-strings", "off"},
         }) {
        // Standard input holds the same statement as the file, so the "-" case can share the
        // checks.
        tool_result r = run_quillsplit(args, "select 1;\n");
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
        // Compares only the nine characters of the statement, because what follows them depends on
        // the output format.
        EXPECT_EQ(r.out.substr(0, 9), "select 1;") << args[0];
    }
}

}  // namespace
}  // namespace quillsplit::testing
