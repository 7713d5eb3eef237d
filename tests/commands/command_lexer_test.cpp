// The command lexer on whole lines, one table per mode: the names, arguments and ends it reads,
// and the SQL that the SQL lexer collects around the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_reader.h"

namespace quillscan::testing {
namespace {

struct line_case {
    const char *label;
    std::string line;
    std::vector<read_command> commands;
    std::string sql;  // what the query buffer holds at the end of the line
};

const variable_table sample_variables = {{"x", "hello"}, {"Mixed", "FooBar"}, {"f", "out.txt"}};

void expect_line(const line_case &c, command_arg_mode mode, bool drop_semicolon = false,
                 int encoding = CW_ENC_UTF8) {
    SCOPED_TRACE(c.label);
    variable_lexer lx(sample_variables);
    const read_line_result got = read_line(lx, c.line, mode, drop_semicolon, encoding);
    EXPECT_EQ(got.commands, c.commands);
    EXPECT_EQ(got.sql, c.sql);
}

constexpr command_end line_end = COMMAND_END_LINE;
constexpr command_end backslash = COMMAND_END_BACKSLASH;
constexpr command_end double_slash = COMMAND_END_DOUBLE_SLASH;

TEST(command_lexer, normal_mode) {
    const std::vector<line_case> cases = {
        {"double slash returns to sql",
         R"(\echo a \\ select 1;)",
         {{"echo", {"a"}, double_slash}},
         "select 1;"},
        {"backslash starts the next command",
         R"(\echo a \echo b)",
         {{"echo", {"a"}, backslash}, {"echo", {"b"}, line_end}},
         ""},
        {"backslash inside an argument ends it",
         R"(\echo a\b c)",
         {{"echo", {"a"}, backslash}, {"b", {"c"}, line_end}},
         ""},
        {"an escaped semicolon after a command is the sql lexer's",
         R"(\echo a \; b)",
         {{"echo", {"a"}, backslash}},
         "; b"},
        {"name ends at a backslash", R"(\x\\select 1)", {{"x", {}, double_slash}}, "select 1"},
        {"sql before and after", R"(select 1 \g \\ ;)", {{"g", {}, double_slash}}, "select 1  ;"},
        {"no arguments", R"(\q)", {{"q", {}, line_end}}, ""},
        {"empty name", "\\", {{"", {}, line_end}}, ""},
        {"blanks of every kind",
         "\\echo\ta\f\vb \r c  ",
         {{"echo", {"a", "b", "c"}, line_end}},
         ""},
        {"joined pieces",
         R"(\echo a'b c'd "e f"g)",
         {{"echo", {"ab cd", "\"e f\"g"}, line_end}},
         ""},
        {"single quote escapes",
         R"(\echo '\n\t\b\r\f' '\101\x41\q\\' 'it''s' '')",
         {{"echo", {"\n\t\b\r\f", "AAq\\", "it's", ""}, line_end}},
         ""},
        {"octal and hex take at most three and two digits",
         R"(\echo '\1011' '\x414' '\x' '\777' '\0')",
         {{"echo", {"A1", "A4", "x", "\xff", std::string(1, '\0')}, line_end}},
         ""},
        {"double quotes are kept as typed",
         R"(\echo "a b" "a""b" x"\"y)",
         {{"echo", {"\"a b\"", "\"a\"\"b\"", "x\"\\\"y"}, line_end}},
         ""},
        {"variables of every form",
         R"(\echo :x :'x' :"x" :{?x} :{?nope} :nope)",
         {{"echo", {"hello", "'hello'", "\"hello\"", "TRUE", "FALSE", ":nope"}, line_end}},
         ""},
        {"variables joined to text",
         R"(\echo <:x>:x 'q:x')",
         {{"echo", {"<hello>hello", "q:x"}, line_end}},
         ""},
        {"broken-off references are a lone colon",
         R"(\echo :'a b' :{x} a: :"x :{?x)",
         {{"echo", {":a b", ":{x}", "a:", ":\"x :{?x"}, line_end}},
         ""},
        {"no substitution inside quotes",
         R"(\echo ':x' ":x")",
         {{"echo", {":x", "\":x\""}, line_end}},
         ""},
        {"unterminated single quote stays as typed",
         R"(\echo a'b\tc)",
         {{"echo", {"a'b\\tc"}, line_end}},
         ""},
        {"unterminated double quote", R"(\echo "ab)", {{"echo", {"\"ab"}, line_end}}, ""},
        {"double slash inside quotes is text",
         R"(\echo '\\\\' "\\" x)",
         {{"echo", {"\\\\", "\"\\\\\"", "x"}, line_end}},
         ""},
        {"NUL bytes are data",
         std::string("\\ec\0ho a\0b '\0'", 14),
         {{std::string("ec\0ho", 5), {std::string("a\0b", 3), std::string(1, '\0')}, line_end}},
         ""},
    };
    for (const line_case &c : cases) expect_line(c, ARG_NORMAL);
}

TEST(command_lexer, semicolon_flag) {
    const std::vector<line_case> cases = {
        {"one trailing semicolon goes",
         R"(\d t; u;; 't;' "v;" ;)",
         {{"d", {"t", "u;", "t;", "\"v;\"", ""}, line_end}},
         ""},
        {"after a quoted piece it stays when quoted", R"(\d 'a';)", {{"d", {"a"}, line_end}}, ""},
    };
    for (const line_case &c : cases) expect_line(c, ARG_NORMAL, true);
}

TEST(command_lexer, identifier_mode) {
    const std::vector<line_case> cases = {
        {"letters lowered, double quotes removed",
         R"(\d Foo "Bar Baz" "a""B" mY"Mixed"Tbl)",
         {{"d", {"foo", "Bar Baz", "a\"B", "myMixedtbl"}, line_end}},
         ""},
        {"single quotes keep case", R"(\d 'ABC')", {{"d", {"ABC"}, line_end}}, ""},
        {"variable values read as identifiers",
         R"(\d :Mixed :"Mixed")",
         {{"d", {"foobar", "FooBar"}, line_end}},
         ""},
    };
    for (const line_case &c : cases) expect_line(c, ARG_IDENTIFIER);
}

TEST(command_lexer, whole_line_mode) {
    const std::vector<line_case> cases = {
        {"the rest of the line, trimmed",
         "\\!   ls -l | wc \\\\ :x 'a  ",
         {{"!", {"ls -l | wc \\\\ :x 'a"}, line_end}},
         ""},
        {"copy",
         R"(\copy t from 'f.csv' with (format csv))",
         {{"copy", {"t from 'f.csv' with (format csv)"}, line_end}},
         ""},
        {"nothing after the name", "\\!   ", {{"!", {}, line_end}}, ""},
    };
    for (const line_case &c : cases) expect_line(c, ARG_WHOLE_LINE);
}

TEST(command_lexer, file_or_pipe_mode) {
    const std::vector<line_case> cases = {
        {"a pipe takes the line",
         R"(\o | cat > :f \\ x  )",
         {{"o", {"| cat > :f \\\\ x"}, line_end}},
         ""},
        {"a file name as in normal mode",
         R"(\o 'my file' :f a|b \\ select)",
         {{"o", {"my file", "out.txt", "a|b"}, double_slash}},
         "select"},
    };
    for (const line_case &c : cases) expect_line(c, ARG_FILE_PIPE);
}

TEST(command_lexer, no_evaluation_mode) {
    variable_lexer lx(sample_variables);
    const read_line_result got =
        read_line(lx, R"(\echo :x :'x' :{?x} 'a\tb' `date` 'open)", ARG_NO_EVAL);
    const std::vector<read_command> expected = {
        {"echo", {":x", ":'x'", ":{?x}", "a\tb", "`date`", "'open"}, line_end}};
    EXPECT_EQ(got.commands, expected);
    EXPECT_TRUE(lx.vars.calls.empty());
    EXPECT_TRUE(variables::warnings().empty());
}

TEST(command_lexer, quoting_of_the_first_piece) {
    variable_lexer lx(sample_variables);
    const read_line_result got = read_line(lx, R"(\echo a 'b' "c" `d` 'e'f g'h' :x)");
    const std::vector<command_arg_quoting> expected = {
        ARG_UNQUOTED,      ARG_SINGLE_QUOTED, ARG_DOUBLE_QUOTED, ARG_BACKQUOTED,
        ARG_SINGLE_QUOTED, ARG_UNQUOTED,      ARG_UNQUOTED};
    ASSERT_EQ(got.quoting.size(), 1u);
    EXPECT_EQ(got.quoting[0], expected);
}

TEST(command_lexer, warnings) {
    struct warning_case {
        const char *line;
        std::vector<std::string> args;
        std::vector<std::string> warnings;
    };
    const std::vector<warning_case> cases = {
        {R"(\echo 'abc)", {"'abc"}, {"unterminated quoted string\n"}},
        {R"(\echo `date` x)",
         {"`date`", "x"},
         {"backquoted command not run, kept as typed: `date`\n"}},
        {R"(\echo "a)", {"\"a"}, {"unterminated quoted string\n"}},
        {R"(\echo `ls)", {"`ls"}, {"unterminated quoted string\n"}},
    };
    for (const warning_case &c : cases) {
        SCOPED_TRACE(c.line);
        variable_lexer lx(sample_variables);
        const read_line_result got = read_line(lx, c.line);
        ASSERT_EQ(got.commands.size(), 1u);
        EXPECT_EQ(got.commands[0].args, c.args);
        EXPECT_EQ(variables::warnings(), c.warnings);
    }
}

TEST(command_lexer, tells_a_quote_left_open) {
    variable_lexer lx(sample_variables);
    lx.setup(R"(\echo 'a' "b)");
    ASSERT_EQ(lx.scan().outcome, OUTCOME_BACKSLASH);
    take_text(quill_command_read_name(lx.ctx));
    EXPECT_EQ(take_text(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr)), "a");
    EXPECT_FALSE(quill_command_quote_left_open(lx.ctx));
    EXPECT_EQ(take_text(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr)), "\"b");
    EXPECT_TRUE(quill_command_quote_left_open(lx.ctx));
    EXPECT_EQ(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr).bytes, nullptr);
    EXPECT_FALSE(quill_command_quote_left_open(lx.ctx));
    lx.finish();
}

// The caller's run_backquoted stands in for the backquoted text, or keeps it (NULL).
char *backquoted_upper(const char *command, size_t length, void *) {
    std::string text(command, length);
    if (text == "keep") return nullptr;
    for (char &c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return variables::strdup_bytes("<" + text + ">");
}

TEST(command_lexer, backquotes_go_to_the_caller) {
    static constexpr quill_scan_callbacks callbacks = {variables::lookup, variables::report_error,
                                                       backquoted_upper};
    variable_lexer lx(sample_variables, &callbacks);
    const read_line_result got = read_line(lx, R"(\echo `date +%s`x `keep` `:x`)");
    const std::vector<read_command> expected = {
        {"echo", {"<DATE +%S>x", "`keep`", "<:X>"}, line_end}};
    EXPECT_EQ(got.commands, expected);
    EXPECT_TRUE(variables::warnings().empty());
}

// A command in a variable's value: the SQL lexer stopped inside the value, and the command's
// arguments run on through the rest of the value and the line below it.
TEST(command_lexer, commands_inside_variable_values) {
    struct value_case {
        const char *label;
        variable_table values;
        std::string line;
        std::vector<read_command> commands;
        std::string sql;
        std::vector<std::string> warnings;
    };
    const std::vector<value_case> cases = {
        {"arguments run on into the line",
         {{"cmd", "\\echo a"}},
         ":cmd b",
         {{"echo", {"a", "b"}, line_end}},
         "",
         {}},
        {"a piece joins across the value's end",
         {{"cmd", "\\echo a"}},
         ":cmd\\\\ select 1;",
         {{"echo", {"a"}, double_slash}},
         "select 1;",
         {}},
        {"a variable being expanded is kept as typed",
         {{"v", "\\echo :v"}},
         ":v",
         {{"echo", {":v"}, line_end}},
         "",
         {"skipping recursive expansion of variable \"v\"\n"}},
        {"another variable is substituted",
         {{"v", "\\echo :w"}, {"w", "x y"}},
         "select :v",
         {{"echo", {"x y"}, line_end}},
         "select ",
         {}},
    };
    for (const value_case &c : cases) {
        SCOPED_TRACE(c.label);
        variable_lexer lx(c.values);
        const read_line_result got = read_line(lx, c.line);
        EXPECT_EQ(got.commands, c.commands);
        EXPECT_EQ(got.sql, c.sql);
        EXPECT_EQ(variables::warnings(), c.warnings);
    }
}

// Masked trail bytes: SJIS and BIG5 characters whose second byte is a backslash (0x5C) or a
// backquote (0x60) are never taken for one, and come out with their real bytes.
TEST(command_lexer, unsafe_encodings) {
    const std::string so = "\x83\x5c";     // SJIS katakana so, trail byte '\'
    const std::string wave = "\x81\x60";   // SJIS wave dash, trail byte '`'
    const std::string upper = "\x82\x41";  // SJIS, trail byte 'A'
    const std::string gong = "\xa5\x5c";   // BIG5, trail byte '\'
    const std::string one = "\xa4\x60";    // BIG5, trail byte '`'
    struct encoded_case {
        line_case c;
        int encoding;
        command_arg_mode mode;
    };
    const std::vector<encoded_case> cases = {
        {{"sjis backslash trail in an argument",
          "\\echo " + so + "x " + so,
          {{"echo", {so + "x", so}, line_end}},
          ""},
         CW_ENC_SJIS,
         ARG_NORMAL},
        {{"sjis backslash trail in quotes",
          "\\echo '" + so + "' \"" + so + "\"",
          {{"echo", {so, "\"" + so + "\""}, line_end}},
          ""},
         CW_ENC_SJIS,
         ARG_NORMAL},
        {{"sjis escape before a character",
          "\\echo '\\" + so + "'",
          {{"echo", {so}, line_end}},
          ""},
         CW_ENC_SJIS,
         ARG_NORMAL},
        {{"sjis backquote trail",
          "\\echo a" + wave + "b",
          {{"echo", {"a" + wave + "b"}, line_end}},
          ""},
         CW_ENC_SJIS,
         ARG_NORMAL},
        {{"sjis name", "\\" + so + " x\\\\ y", {{so, {"x"}, double_slash}}, "y"},
         CW_ENC_SJIS,
         ARG_NORMAL},
        {{"sjis letter trail not lowered",
          "\\d " + upper + "B",
          {{"d", {upper + "b"}, line_end}},
          ""},
         CW_ENC_SJIS,
         ARG_IDENTIFIER},
        {{"big5 backslash trail",
          "\\echo " + gong + " '" + gong + "'",
          {{"echo", {gong, gong}, line_end}},
          ""},
         CW_ENC_BIG5,
         ARG_NORMAL},
        {{"big5 whole line", "\\! echo " + gong + " ", {{"!", {"echo " + gong}, line_end}}, ""},
         CW_ENC_BIG5,
         ARG_WHOLE_LINE},
        {{"big5 backquote trail", "\\echo " + one + "x`", {{"echo", {one + "x`"}, line_end}}, ""},
         CW_ENC_BIG5,
         ARG_NORMAL},
    };
    for (const encoded_case &e : cases) expect_line(e.c, e.mode, false, e.encoding);
}

// Where the context stands on the line after each step, for callers that report positions.
TEST(command_lexer, line_offsets) {
    variable_lexer lx(sample_variables);
    lx.setup(R"(select 1 \echo a \\ select 2;)");
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 0);
    ASSERT_EQ(lx.scan().outcome, OUTCOME_BACKSLASH);
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 10);
    EXPECT_EQ(take_text(quill_command_read_name(lx.ctx)), "echo");
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 14);
    EXPECT_EQ(take_text(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr)), "a");
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 16);
    EXPECT_EQ(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr).bytes, nullptr);
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 17);  // the "\\" stays until the command ends
    EXPECT_EQ(quill_command_end(lx.ctx), COMMAND_END_DOUBLE_SLASH);
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 19);
    EXPECT_EQ(lx.scan().outcome, OUTCOME_SEMICOLON);
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 29);
    lx.finish();
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 0);

    // Under a variable's value, the offset is just past the reference.
    variable_lexer in_value(variable_table{{"cmd", "\\echo a"}});
    in_value.setup(":cmd b");
    ASSERT_EQ(in_value.scan().outcome, OUTCOME_BACKSLASH);
    EXPECT_EQ(quill_scan_line_offset(in_value.ctx), 4);
    in_value.finish();
}

// Ending a command part way: what is left is skipped unevaluated, and a whole-line read after
// the end finds nothing.
TEST(command_lexer, ending_part_way) {
    variable_lexer lx(sample_variables);
    lx.setup(R"(\echo :x `date` \\ select 1;)");
    ASSERT_EQ(lx.scan().outcome, OUTCOME_BACKSLASH);
    EXPECT_EQ(take_text(quill_command_read_name(lx.ctx)), "echo");
    EXPECT_EQ(quill_command_end(lx.ctx), COMMAND_END_DOUBLE_SLASH);
    EXPECT_TRUE(lx.vars.calls.empty());
    EXPECT_TRUE(variables::warnings().empty());
    EXPECT_EQ(lx.scan().outcome, OUTCOME_SEMICOLON);
    EXPECT_EQ(lx.text(), "select 1;");
    lx.finish();

    lx.take();
    lx.setup(R"(\echo a \\ b)");
    ASSERT_EQ(lx.scan().outcome, OUTCOME_BACKSLASH);
    take_text(quill_command_read_name(lx.ctx));
    EXPECT_EQ(take_text(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr)), "a");
    EXPECT_EQ(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr).bytes, nullptr);
    EXPECT_EQ(quill_command_read_arg(lx.ctx, ARG_WHOLE_LINE, false, nullptr).bytes, nullptr);
    quill_command_skip_rest(lx.ctx);
    EXPECT_EQ(quill_command_end(lx.ctx), COMMAND_END_DOUBLE_SLASH);
    EXPECT_EQ(lx.scan().outcome, OUTCOME_LINE_END);
    EXPECT_EQ(lx.text(), "b");
    lx.finish();
}

// With no line set up there is nothing to read, and nothing breaks.
TEST(command_lexer, no_line) {
    variable_lexer lx(sample_variables);
    EXPECT_EQ(take_text(quill_command_read_name(lx.ctx)), "");
    EXPECT_EQ(quill_command_read_arg(lx.ctx, ARG_NORMAL, false, nullptr).bytes, nullptr);
    EXPECT_EQ(quill_command_end(lx.ctx), COMMAND_END_LINE);
    EXPECT_EQ(quill_scan_line_offset(lx.ctx), 0);
}

}  // namespace
}  // namespace quillscan::testing
