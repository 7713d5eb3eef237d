// Commands that send the buffer, \r and \q, and the commands that leave the buffer alone.
#include "script_case.h"

namespace quillscan::testing {
namespace {

// Runs small scripts through the reader and compares the items with those a terminal session would
// give. The table fixes the order of items: a sent statement comes first, then the command that
// sent it, while a resent statement keeps its old lines and offsets. Two separate tests drive what
// a table row cannot hold: several inputs to one reader, and a callback for backquoted text.
class SendingCommands : public ::testing::TestWithParam<script_case> {};

TEST_P(SendingCommands, GiveTheStatementsATerminalSends) {
    EXPECT_EQ(run_script(GetParam().script), GetParam().expected);
}

// In the first row the buffer "select 1 " is 9 bytes, so the statement is [0,9) and the backslash
// at 9 lies outside it; the next line starts at 12. In the row with the double backslash, SQL
// resumes right after the two bytes at 12 and 13, and the statement starts past the blank, at 15.
// case_name turns each name into a test name, so names must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendingCommands,
    ::testing::Values(
        script_case{
            "GEndsTheStatementBeforeIt",
            "select 1 \\g\nselect 2;\n",
            {"stmt 1-1 [0,9) g |select 1 |", "cmd 1 g()", "stmt 2-2 [12,21) ; |select 2;|"}},
        script_case{
            "EverySendingCommandSends",
            "a \\gx\nb \\gset p_\nc \\gexec\nd \\gdesc\ne \\crosstabview x y\nf \\watch 5\n",
            {"stmt 1-1 [0,2) gx |a |", "cmd 1 gx()", "stmt 2-2 [6,8) gset |b |", "cmd 2 gset(p_)",
             "stmt 3-3 [17,19) gexec |c |", "cmd 3 gexec()", "stmt 4-4 [26,28) gdesc |d |",
             "cmd 4 gdesc()", "stmt 5-5 [35,37) crosstabview |e |", "cmd 5 crosstabview(x,y)",
             "stmt 6-6 [55,57) watch |f |", "cmd 6 watch(5)"}},
        script_case{"AStatementOverLinesEndsAtTheCommandsLine",
                    "select 1,\n  2 \\g out.txt\n",
                    {"stmt 1-2 [0,14) g |select 1,\n  2 |", "cmd 2 g(out.txt)"}},
        // An empty buffer: the terminal sends the previous statement again, as it was.
        script_case{"EmptyBufferSendsThePreviousStatementAgain",
                    "select 1;\n\\g\n\\gx\n",
                    {"stmt 1-1 [0,9) ; |select 1;|", "stmt 1-1 [0,9) g |select 1;|", "cmd 2 g()",
                     "stmt 1-1 [0,9) gx |select 1;|", "cmd 3 gx()"}},
        script_case{"NothingSentBeforeSendsNothing", "\\g\n", {"cmd 1 g()"}},
        script_case{"ResetDropsTheBuffer",
                    "select 1,\n(2\n\\r\nselect 3;\n",
                    {"cmd 3 r()", "stmt 4-4 [16,25) ; |select 3;|"}},
        script_case{"QuitEndsTheRun",
                    "select 1;\n\\q\nselect 2;\n",
                    {"stmt 1-1 [0,9) ; |select 1;|", "cmd 2 q()"}},
        script_case{"QuitDropsAStatementInProgress", "select 1\n\\quit\n", {"cmd 2 quit()"}},
        // Any other command leaves the buffer as it is; a line of commands adds nothing.
        script_case{"OtherCommandsLeaveTheBuffer",
                    "select 1\n\\echo hi\n, 2;\n",
                    {"cmd 2 echo(hi)", "stmt 1-3 [0,22) ; |select 1\n, 2;|"}},
        script_case{
            "DoubleSlashGivesTheLineBackToSql",
            "select 1 \\g \\\\ select 2;\n",
            {"stmt 1-1 [0,9) g |select 1 |", "cmd 1 g()", "stmt 1-1 [15,24) ; |select 2;|"}},
        // \prompt cannot be answered: it is reported and its variable stays unset.
        script_case{"PromptLeavesItsVariableUnset",
                    "\\prompt 'name? ' v\nselect :v;\n",
                    {"cmd 1 prompt(name? ,v)", "stmt 2-2 [19,29) ; |select :v;|"}},
        // Nothing is ever run: \! and backquotes stay as typed.
        script_case{"ShellCommandsAreKeptAsTyped",
                    "\\! rm -rf /\n\\echo `date`\n",
                    {"cmd 1 !(rm -rf /)",
                     "diag 2 warning|backquoted command not run, kept as typed: `date`",
                     "cmd 2 echo(`date`)"}}),
    case_name);

// Uses the reader directly because run_script takes a single script. An item from b.sql would
// carry its file name as a prefix, since describe is told that a.sql is the main input.
TEST(SendingCommands, QuitAlsoEndsLaterInputs) {
    quill_script *script = quill_script_create(nullptr);
    quill_script_add_input(script, "a.sql", memory_script("select 1;\n\\q\n"));
    quill_script_add_input(script, "b.sql", memory_script("select 2;\n"));
    std::vector<std::string> items;
    script_item item;
    while (quill_script_next(script, &item)) items.push_back(describe(item, "a.sql"));
    // Input ends are not filtered here, so the list also shows that \q gives no input-end item for
    // either file.
    EXPECT_EQ(items, (std::vector<std::string>{"stmt 1-1 [0,9) ; |select 1;|", "cmd 2 q()"}));
    EXPECT_TRUE(quill_script_stopped(script));
    // The stop is lasting: an input added after it gives no items.
    quill_script_add_input(script, "c.sql", memory_script("select 3;\n"));
    EXPECT_FALSE(quill_script_next(script, &item));
    quill_script_destroy(script);
}

TEST(SendingCommands, BackquotedTextGoesToTheCallersCallbackOnly) {
    std::vector<std::string> asked;
    run_settings s;
    // The reference captured here is good for the whole run, as asked and s both outlive the call
    // to run_script.
    s.options = [&](quill_script_options &o) {
        // This lambda captures nothing, which lets it convert to a plain function pointer; the
        // vector reaches it through user instead.
        o.run_backquoted = [](const char *command, size_t length, void *user) -> char * {
            static_cast<std::vector<std::string> *>(user)->emplace_back(command, length);
            return strdup("now");
        };
        o.user = &asked;
    };
    EXPECT_EQ(run_script("\\echo `date` x\n\\if false\n\\echo `skipped`\n\\endif\n", s),
              (std::vector<std::string>{"cmd 1 echo(now,x)", "cmd 2 if(false)", "cmd 4 endif()"}));
    // Checks that skipped text never reaches the callback: "skipped" would be a second entry.
    EXPECT_EQ(asked, std::vector<std::string>{"date"});
}

}  // namespace
}  // namespace quillscan::testing
