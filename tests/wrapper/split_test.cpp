// quill::split over whole scripts: statement texts with their first and last lines, what an
// unfinished script was left inside, the options reaching the lexer, and the real corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "quillscan/scanner.hpp"

namespace quill {

// For readable failures of whole statement lists.
void PrintTo(const statement &s, std::ostream *out) {
    *out << "{\"" << s.text << "\", " << s.first_line << ", " << s.last_line << ", open "
         << static_cast<int>(s.open) << "}";
}

}  // namespace quill

namespace {

using quill::continuation;
using quill::statement;

struct split_case {
    const char *name;
    std::string script;
    std::vector<statement> expected;
};

void PrintTo(const split_case &c, std::ostream *out) {
    *out << c.name;
}

class SplitScripts : public ::testing::TestWithParam<split_case> {};

TEST_P(SplitScripts, StatementsWithTheirLines) {
    EXPECT_EQ(quill::split(GetParam().script), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitScripts,
    ::testing::Values(
        split_case{"Empty", "", {}},
        split_case{
            "OnePerLine",
            "select 1;\nselect 2;\n",
            {{"select 1;", 1, 1, continuation::none}, {"select 2;", 2, 2, continuation::none}}},
        split_case{"SeveralOnALineAndOneOverTwo",
                   "select 1; select 2;\nselect\n  3;",
                   {{"select 1;", 1, 1, continuation::none},
                    {"select 2;", 1, 1, continuation::none},
                    {"select\n  3;", 2, 3, continuation::none}}},
        split_case{"SemicolonsInsideADollarQuote",
                   "create function f() returns int as $$\nbegin; return 1; end;\n$$;\nselect 2;",
                   {{"create function f() returns int as $$\nbegin; return 1; end;\n$$;", 1, 3,
                     continuation::none},
                    {"select 2;", 4, 4, continuation::none}}},
        // Blank lines, line comments, empty statements and lone comments are no statements.
        split_case{"NothingButCommentsAndSemicolons",
                   ";;\n\n-- note; more\n/* only; */ ;\nselect 1; -- done",
                   {{"select 1;", 5, 5, continuation::none}}},
        split_case{"CommandLineIsNoStatement",
                   "\\set x 1\nselect 1;\n\\echo done",
                   {{"select 1;", 2, 2, continuation::none}}},
        split_case{
            "TextAfterTheLastSemicolonIsAnOpenStatement",
            "select 1;\nselect 2",
            {{"select 1;", 1, 1, continuation::none}, {"select 2", 2, 2, continuation::statement}}},
        // Nothing is lost when the script ends inside a construct, comments included.
        split_case{"EndsInsideALiteral",
                   "select 'abc\ndef",
                   {{"select 'abc\ndef", 1, 2, continuation::single_quote}}},
        split_case{"EndsInsideAComment",
                   "select 1;\n/* never closed",
                   {{"select 1;", 1, 1, continuation::none},
                    {"/* never closed", 2, 2, continuation::comment}}},
        split_case{"EndsInsideParentheses",
                   "select (1,\n2",
                   {{"select (1,\n2", 1, 2, continuation::parenthesis}}},
        split_case{"EndsAfterACommandInsideParentheses",
                   "select (1 \\x",
                   {{"select (1 ", 1, 1, continuation::parenthesis}}},
        // As a terminal runs the script: \g sends, a branch not taken sends nothing, a line
        // comment inside a statement stays, a function body keeps its semicolons.
        split_case{
            "SendingCommandEndsAStatement",
            "select 1 \\g\nselect 2;",
            {{"select 1 ", 1, 1, continuation::none}, {"select 2;", 2, 2, continuation::none}}},
        split_case{"BranchNotTakenSendsNothing",
                   "\\if false\nselect 1;\n\\else\nselect 2;\n\\endif",
                   {{"select 2;", 4, 4, continuation::none}}},
        split_case{"LineCommentInsideAStatementStays",
                   "select 1 -- why\n;",
                   {{"select 1 -- why\n;", 1, 2, continuation::none}}},
        split_case{"FunctionBodyIsOneStatement",
                   "create function f() returns int begin atomic select 1; end;",
                   {{"create function f() returns int begin atomic select 1; end;", 1, 1,
                     continuation::none}}}),
    [](const ::testing::TestParamInfo<split_case> &param_info) {
        return std::string(param_info.param.name);
    });

TEST(Split, VariablesAndWarningsGoThroughTheOptions) {
    std::vector<std::string> warnings;
    quill::options opts;
    opts.lookup = [](std::string_view name, quill::quoting) -> std::optional<std::string> {
        if (name == "two") return "select 2; select";  // a value holding a statement end
        if (name == "me") return ":me";
        return std::nullopt;
    };
    opts.warning = [&](std::string_view message) { warnings.emplace_back(message); };
    const std::vector<statement> expected = {
        {"select 1;", 1, 1, continuation::none},
        {"select 2;", 2, 2, continuation::none},
        {"select 3;", 2, 2, continuation::none},
        {"select :me;", 3, 3, continuation::none},
    };
    EXPECT_EQ(quill::split("select 1;\n:two 3;\nselect :me;", std::move(opts)), expected);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"skipping recursive expansion of variable \"me\"\n"}));
}

// 0x95 0x5C is one Shift JIS character whose second byte is a backslash. Read as SJIS it is
// masked and the escape string closes; read as UTF8 the backslash escapes the quote.
TEST(Split, EncodingAndStringModeReachTheLexer) {
    const std::string script = "select E'\x95\x5c';\nselect 2;";
    quill::options sjis;
    sjis.encoding = quill::encoding_id("SJIS");
    EXPECT_EQ(quill::split(script, std::move(sjis)),
              (std::vector<statement>{{"select E'\x95\x5c';", 1, 1, continuation::none},
                                      {"select 2;", 2, 2, continuation::none}}));

    EXPECT_EQ(quill::split(script),
              (std::vector<statement>{{script, 1, 2, continuation::single_quote}}));
}

TEST(Split, ExceptionFromTheLookupPropagates) {
    quill::options opts;
    opts.lookup = [](std::string_view, quill::quoting) -> std::optional<std::string> {
        throw std::runtime_error("lookup failed");
    };
    EXPECT_THROW(quill::split("select 1;\nselect :v;", std::move(opts)), std::runtime_error);
}

// The corpus scripts split into the statement counts their README gives, and every statement's
// lines agree with its text: each line after the first adds exactly one line feed.
TEST(Split, CorpusScriptsSplitIntoTheirStatements) {
    const char *dir = std::getenv("QUILLSCAN_CORPUS_DIR");
    if (dir == nullptr || !std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no corpus directory";
    const std::map<std::string, std::size_t> expected = {
        {"pagila-schema.sql", 388}, {"pagila-inserts.sql", 46474},    {"chinook.sql", 59},
        {"ledgersmb.sql", 5540},    {"musicbrainz-admin.sql", 18756},
    };
    for (const auto &[name, count] : expected) {
        SCOPED_TRACE(name);
        std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        const std::string script((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        const std::size_t lines = static_cast<std::size_t>(
            std::count(script.begin(), script.end(), '\n') + (script.back() != '\n'));
        const std::vector<statement> statements = quill::split(script);
        EXPECT_EQ(statements.size(), count);
        std::size_t previous_last = 0;
        for (const statement &s : statements) {
            ASSERT_EQ(static_cast<std::size_t>(std::count(s.text.begin(), s.text.end(), '\n')),
                      s.last_line - s.first_line)
                << "statement at line " << s.first_line;
            ASSERT_GE(s.first_line, previous_last);
            ASSERT_TRUE(s.complete()) << "statement at line " << s.first_line;
            previous_last = s.last_line;
        }
        EXPECT_LE(previous_last, lines);
    }
}

}  // namespace
