// quillsplit over the script reader: includes followed (and not), conditionals, sending
// commands, the lexer options, diagnostics as FILE:LINE: message, and the exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/corpus_counts.h"
#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

namespace fs = std::filesystem;

// Runs whole scripts through the tool and checks the three things a caller sees: exit status,
// standard output and standard error. Scripts that include others are written to temporary files,
// because diagnostics and relative includes depend on real paths; the rest go in as standard input
// and are reported as <stdin>. Across these tests status 0 goes with complete output, 1 with an
// \if left open under --check, and 2 with an include that could not be read.
TEST(ScriptRun, IncludesAreReadAndAMissingOneMakesTheOutputIncomplete) {
    const std::string inner = write_temp_file("inner.sql", "select 'inner';\n");
    // The generated file name is unpredictable, so it is taken back from the path. A bare name is
    // enough for \ir, as both files lie in the same folder and \ir starts from that of the
    // including script.
    const std::string outer =
        write_temp_file("outer.sql", "select 1;\n\\ir " + fs::path(inner).filename().string() +
                                         "\n\\ir nowhere.sql\nselect 2;\n");
    const std::string dir = fs::path(outer).parent_path().string();
    tool_result r = run_quillsplit({outer});
    // Everything that could be split is written, then the status says the output misses a file.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "select 1;\n\nselect 'inner';\n\nselect 2;\n\n");
    EXPECT_EQ(r.err,
              outer + ":3: cannot open \"" + dir + "/nowhere.sql\": No such file or directory\n");

    // Unfollowed includes come out as commands in their own right, and the missing file is then no
    // error.
    r = run_quillsplit({"--no-includes", outer});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "select 1;\n\n\\ir " + fs::path(inner).filename().string() +
                         "\n\n\\ir nowhere.sql\n\nselect 2;\n\n");
}

TEST(ScriptRun, ACycleIsAnErrorAndEveryStatementIsWrittenOnce) {
    // Each file must name the other, so the path of the first is fixed before the file exists, the
    // second is written with it, and the first is filled in last.
    const std::string a = temp_path("cycle_a.sql");
    const std::string b = write_temp_file(
        "cycle_b.sql", "select 'b';\n\\ir " + fs::path(a).filename().string() + "\n");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // tool starts.
    std::ofstream(a) << "select 'a';\n\\ir " << fs::path(b).filename().string() << "\n";
    tool_result r = run_quillsplit({a});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "select 'a';\n\nselect 'b';\n\n");
    EXPECT_NE(r.err.find(b + ":2: cannot include"), std::string::npos) << r.err;
}

TEST(ScriptRun, ConditionalsSendingCommandsAndQuit) {
    // Offsets count bytes from 0 and end is exclusive: the \set line takes 12 bytes, so \if starts
    // at 12 and its 7 typed bytes end at 19, although its argument is shown expanded to off. The
    // skipped select 0 leaves no record, \gx ends its statement in place of a semicolon, and
    // nothing after \q is read.
    tool_result r = run_quillsplit({"--format", "json"},
                                   "\\set go off\n\\if :go\nselect 0;\n\\else\nselect 1 \\gx\n"
                                   "\\endif\nselect 2;\n\\q\nselect 3;\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        lines_of(r.out),
        (std::vector<std::string>{
            R"({"type":"command","file":"<stdin>","line":2,"start":12,"end":19,"name":"if","args":["off"]})",
            R"({"type":"command","file":"<stdin>","line":4,"start":30,"end":35,"name":"else","args":[]})",
            R"({"type":"statement","file":"<stdin>","first_line":5,"last_line":5,"start":36,"end":45,"terminated":true,"sent_by":"gx","text":"select 1 "})",
            R"({"type":"command","file":"<stdin>","line":5,"start":45,"end":48,"name":"gx","args":[]})",
            R"({"type":"command","file":"<stdin>","line":6,"start":49,"end":55,"name":"endif","args":[]})",
            R"({"type":"statement","file":"<stdin>","first_line":7,"last_line":7,"start":56,"end":65,"terminated":true,"sent_by":";","text":"select 2;"})",
            R"({"type":"command","file":"<stdin>","line":8,"start":66,"end":68,"name":"q","args":[]})",
        }));
}

TEST(ScriptRun, CheckFailsAnOpenIfWithItsLine) {
    tool_result r = run_quillsplit({"--check"}, "select 1;\n\\if true\nselect 2;\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "<stdin>:3: the input ends inside \\if that began at line 2\n");
    // Without --check it is reported and the status stays 0.
    r = run_quillsplit({}, "\\if true\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "<stdin>:1: the input ends inside \\if that began at line 1\n");
}

TEST(ScriptRun, LexerOptionsReachTheReader) {
    // By default the semicolon inside begin atomic belongs to the function body. With bodies off
    // it ends the statement, leaving end; as one of its own. Dropping line comments removes only
    // "-- why": the blank before it and the line feed after it stay.
    const std::string script =
        "create function f() returns int begin atomic select 1; end;\nselect 1 -- why\n;\n";
    tool_result r = run_quillsplit({}, script);
    EXPECT_EQ(r.out,
              "create function f() returns int begin atomic select 1; end;\n\n"
              "select 1 -- why\n;\n\n");
    r = run_quillsplit({"--sql-bodies=off", "--line-comments", "drop"}, script);
    EXPECT_EQ(r.out,
              "create function f() returns int begin atomic select 1;\n\nend;\n\n"
              "select 1 \n;\n\n");
}

TEST(ScriptRun, SettingsInTheScriptChangeTheLexing) {
    // Both settings must take effect before the next statement is lexed. Under SJIS the bytes 0x95
    // 0x5C are one character, so the second does not escape the closing quote; once standard
    // strings are off, the backslash in 'a\'b' does escape one.
    tool_result r = run_quillsplit({"--format", "nul"},
                                   "\\encoding SJIS\nselect E'\x95\x5c';\nSET "
                                   "standard_conforming_strings = off;\nselect 'a\\'b';\n");
    EXPECT_EQ(r.status, 0);
    // An array is used because a plain C string would stop at the first zero byte. Its sizeof
    // counts the implicit terminator, which here stands for the zero byte after the last
    // statement.
    static const char expected[] =
        "select E'\x95\x5c';\0SET standard_conforming_strings = off;\0select 'a\\'b';";
    EXPECT_EQ(r.out, std::string(expected, sizeof expected));
}

TEST(ScriptRun, HelpSaysWhatAScriptCannotDo) {
    tool_result r = run_quillsplit({"--help"});
    EXPECT_NE(r.out.find("\\prompt"), std::string::npos);
    EXPECT_NE(r.out.find("--no-includes"), std::string::npos);
    EXPECT_NE(r.out.find("Nothing is ever"), std::string::npos);
}

// With includes followed, the corpus's migration folder names 23 files it does not hold: each
// is one diagnostic with its name and the line of its command. The script sets ON_ERROR_STOP,
// so as a terminal it stops at the first; with that setting turned off it reports them all.
TEST(ScriptRun, EveryMissingIncludeOfTheCorpusIsOneDiagnostic) {
    const fs::path corpus = quillscan::testing::corpus_dir() / "musicbrainz-admin.sql";
    if (!fs::is_regular_file(corpus)) GTEST_SKIP() << "no corpus";
    const std::string text = read_file(corpus.string());

    tool_result r = run_quillsplit({"--format", "nul", corpus.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, corpus.string() + ":280: cannot open \"" + corpus.parent_path().string() +
                         "/CreateReplicationTriggers2.sql\": No such file or directory\n");

    // Only a digit changes, so line numbers taken from the original text hold for the copy. The
    // copy lies in the temporary folder, which is therefore where its \ir commands look.
    const std::string copy =
        write_temp_file("musicbrainz.sql",
                        std::regex_replace(text, std::regex("ON_ERROR_STOP 1"), "ON_ERROR_STOP 0"));
    const std::string dir = fs::path(copy).parent_path().string();
    std::vector<std::string> expected;
    long line_number = 0;
    for (const std::string &line : lines_of(text)) {
        ++line_number;
        std::smatch m;
        // The pattern must match the whole line. An \ir name is expected with the copy's folder in
        // front, an \i name just as written.
        if (!std::regex_match(line, m, std::regex(R"(\\(ir?) (\S+))"))) continue;
        const std::string path = m[1] == "ir" ? dir + "/" + m[2].str() : m[2].str();
        expected.push_back(copy + ":" + std::to_string(line_number) + ": cannot open \"" + path +
                           "\": No such file or directory");
    }
    // Pins the number found by the pattern itself, so a change to the pattern or the corpus shows
    // up here rather than as a puzzling difference below.
    EXPECT_EQ(expected.size(), 23u);
    r = run_quillsplit({"--format", "nul", copy});
    EXPECT_EQ(r.status, 2);
    // Compares order as well as content: one message per command, in script order, and nothing
    // else.
    EXPECT_EQ(lines_of(r.err), expected);
    long statements = 0;
    for (size_t start = 0; start < r.out.size();) {
        size_t end = r.out.find('\0', start);
        if (end == std::string::npos) end = r.out.size();
        if (quillscan::testing::holds_a_statement(r.out.substr(start, end - start))) ++statements;
        start = end + 1;
    }
    // Files that cannot be opened add no statements, so the total is that of the script alone.
    EXPECT_EQ(statements,
              quillscan::testing::corpus_statement_counts().at("musicbrainz-admin.sql"));
}

}  // namespace
}  // namespace quillsplit::testing
