// Backslash commands end to end: read with the library's command lexer, so "\\", several
// commands on a line, substituted arguments and whole-line commands come out as a terminal
// reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

TEST(Commands, ComeOutAsATerminalReadsThem) {
    struct case_ {
        const char *label;
        std::string script;
        std::vector<std::string> json;  // the output lines
    };
    const std::vector<case_> cases = {
        {"double slash: the rest of the line is SQL",
         "\\echo a \\\\ select 1;\n",
         {R"({"type":"command","file":"<stdin>","line":1,"start":0,"end":10,"name":"echo","args":["a"]})",
          R"({"type":"statement","file":"<stdin>","first_line":1,"last_line":1,"start":11,"end":20,"terminated":true,"sent_by":";","text":"select 1;"})"}},
        {"an unquoted backslash starts the next command",
         "\\echo a \\echo b\n",
         {R"({"type":"command","file":"<stdin>","line":1,"start":0,"end":7,"name":"echo","args":["a"]})",
          R"({"type":"command","file":"<stdin>","line":1,"start":8,"end":15,"name":"echo","args":["b"]})"}},
        {"arguments are substituted, the quoted form keeps its quotes",
         "\\set x hello\n\\echo :x :'x' :\"x\" :{?x} :nope\n",
         {R"({"type":"command","file":"<stdin>","line":2,"start":13,"end":43,"name":"echo","args":["hello","'hello'","\"hello\"","TRUE",":nope"]})"}},
        {"set joins its values with nothing between",
         "\\set v a 'b c' d\n\\echo :v\n",
         {R"({"type":"command","file":"<stdin>","line":2,"start":17,"end":25,"name":"echo","args":["ab cd"]})"}},
        {"copy and ! take the whole line, as typed",
         "\\copy t to 'f' \\\\ :x\n\\!  ls -l | wc \n",
         {R"({"type":"command","file":"<stdin>","line":1,"start":0,"end":20,"name":"copy","args":["t to 'f' \\\\ :x"]})",
          R"({"type":"command","file":"<stdin>","line":2,"start":21,"end":36,"name":"!","args":["ls -l | wc"]})"}},
    };
    for (const case_ &c : cases) {
        SCOPED_TRACE(c.label);
        const tool_result r = run_quillsplit({"--format", "json"}, c.script);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(lines_of(r.out), c.json);
    }
}

TEST(Commands, ALineOfCommandsAddsNothingToTheQuery) {
    // The line feed joined before a line is taken back when a command comes before anything
    // else of the line reaches the query; SQL after "\\" then follows on directly.
    const tool_result r = run_quillsplit({"--format", "json"},
                                         "select 1\n\\echo hi\n;\nselect 2\n\\echo a \\\\ ,3;\n");
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[1].find(R"("text":"select 1\n;")"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find(R"("text":"select 2 ,3;")"), std::string::npos) << lines[3];
}

TEST(Commands, BackquotesAreNeverRunAndAreWarnedAbout) {
    const std::string script = write_temp_file("backquote.sql", "select 1;\n\\echo `rm -rf x` b\n");
    const tool_result r = run_quillsplit({"--format", "json", script});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, script + ":2: backquoted command not run, kept as typed: `rm -rf x`\n");
    EXPECT_NE(r.out.find(R"("args":["`rm -rf x`","b"])"), std::string::npos) << r.out;
}

TEST(Commands, TextOutputPassesEachCommandAsTyped) {
    // \g sends what came before it; the ; after "\\" is a statement of its own.
    const tool_result r = run_quillsplit({}, "select 1 \\g \\\\ ;\n\\echo a  \\echo 'b c'\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "select 1 \n\n\\g \\\\\n\n;\n\n\\echo a\n\n\\echo 'b c'\n\n");
}

}  // namespace
}  // namespace quillsplit::testing
