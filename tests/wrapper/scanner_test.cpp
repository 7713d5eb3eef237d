// quill::Scanner as a C++ caller drives it: line by line with values for results, callables for
// lookups and warnings, exceptions out of the callables carried across the C interface, and the
// line's bytes kept alive by the scanner itself.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillscan/scanner.hpp"

namespace {

using quill::continuation;
using quill::outcome;

struct step {
    outcome out;
    continuation cont;
    std::string text;  // what the scan appended
};

// Feeds lines as a terminal does: after each semicolon the statement is taken; the other
// outcomes end the line. Returns every scan's result and the statements taken.
struct fed {
    std::vector<step> steps;
    std::vector<std::string> statements;
};

fed feed(quill::Scanner &scanner, const std::vector<std::string> &lines) {
    fed result;
    for (const std::string &line : lines) {
        scanner.setup(line);
        for (;;) {
            quill::scan_result r = scanner.scan();
            result.steps.push_back({r.outcome, r.continuation, r.text});
            if (r.outcome != outcome::semicolon) break;
            result.statements.push_back(scanner.take_query());
        }
        scanner.finish();
    }
    return result;
}

struct line_case {
    const char *name;
    std::vector<std::string> lines;
    std::vector<step> steps;
    std::string query_after;  // what is left in the query
};

void PrintTo(const line_case &c, std::ostream *out) {
    *out << c.name;
}

class ScannerLines : public ::testing::TestWithParam<line_case> {};

TEST_P(ScannerLines, ResultsAreTheScansOutcomesAndAppendedText) {
    const line_case &c = GetParam();
    quill::Scanner scanner;
    fed got = feed(scanner, c.lines);
    ASSERT_EQ(got.steps.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("scan " + std::to_string(i));
        EXPECT_EQ(got.steps[i].out, c.steps[i].out);
        EXPECT_EQ(got.steps[i].cont, c.steps[i].cont);
        EXPECT_EQ(got.steps[i].text, c.steps[i].text);
    }
    EXPECT_EQ(scanner.query(), c.query_after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerLines,
    ::testing::Values(line_case{"TwoStatementsOnALine",
                                {"select 1; select 2"},
                                {{outcome::semicolon, continuation::none, "select 1;"},
                                 {outcome::line_end, continuation::statement, "select 2"}},
                                "select 2"},
                      // Without the line feed the words of two lines would run together.
                      line_case{"LinesOfAStatementAreJoinedByALineFeed",
                                {"select a", "from t;"},
                                {{outcome::line_end, continuation::statement, "select a"},
                                 {outcome::semicolon, continuation::none, "from t;"},
                                 {outcome::incomplete, continuation::none, ""}},
                                ""},
                      line_case{"ParenthesisCarriesOver",
                                {"select (1;", "2);"},
                                {{outcome::incomplete, continuation::parenthesis, "select (1;"},
                                 {outcome::semicolon, continuation::none, "2);"},
                                 {outcome::incomplete, continuation::none, ""}},
                                ""},
                      line_case{"LiteralCarriesOver",
                                {"select 'a;", "b';"},
                                {{outcome::incomplete, continuation::single_quote, "select 'a;"},
                                 {outcome::semicolon, continuation::none, "b';"},
                                 {outcome::incomplete, continuation::none, ""}},
                                ""},
                      line_case{"BackslashStopsBeforeTheCommand",
                                {"select 1 \\g"},
                                {{outcome::backslash, continuation::none, "select 1 "}},
                                "select 1 "},
                      line_case{"EmptyLineWithNothingKept",
                                {""},
                                {{outcome::incomplete, continuation::none, ""}},
                                ""}),
    [](const ::testing::TestParamInfo<line_case> &param_info) {
        return std::string(param_info.param.name);
    });

TEST(Scanner, StatementsTakenAcrossLinesKeepTheirLineBreaks) {
    quill::Scanner scanner;
    fed got = feed(scanner, {"select (1,", "2);", "select 3;"});
    EXPECT_EQ(got.statements, (std::vector<std::string>{"select (1,\n2);", "select 3;"}));
}

// In Shift JIS 0x95 0x5C is one character whose second byte is a backslash. The lexer masks it
// and copies the real byte back from the line during the scan, so the line must still be there
// after the caller's own string has been overwritten and freed.
TEST(Scanner, KeepsItsOwnCopyOfTheLineUntilFinish) {
    const std::string sjis_literal = "select 'x\x95\x5c';";
    quill::options opts;
    opts.encoding = quill::encoding_id("SJIS");
    opts.standard_strings = false;  // a real backslash here would escape the quote
    quill::Scanner scanner(std::move(opts));
    {
        std::string caller_line = sjis_literal;
        scanner.setup(caller_line);
        caller_line.assign(caller_line.size(), 'Z');
    }
    quill::scan_result r = scanner.scan();
    EXPECT_EQ(r.outcome, outcome::semicolon);
    EXPECT_EQ(r.text, sjis_literal);
}

struct lookup_call {
    std::string name;
    quill::quoting form;
    bool operator==(const lookup_call &) const = default;
};

TEST(Scanner, LookupIsAnyCallableAndSeesEveryReferenceForm) {
    std::vector<lookup_call> calls;
    quill::options opts;
    opts.lookup = [&calls](std::string_view name,
                           quill::quoting form) -> std::optional<std::string> {
        calls.push_back({std::string(name), form});
        if (name != "v") return std::nullopt;
        switch (form) {
            case quill::quoting::as_is:
                return "1";
            case quill::quoting::literal:
                return "'one'";
            case quill::quoting::identifier:
                return "\"One\"";
        }
        return std::nullopt;
    };
    quill::Scanner scanner(std::move(opts));
    scanner.setup("select :v, :'v', :\"v\", :{?v}, :{?w}, :w;");
    quill::scan_result r = scanner.scan();
    EXPECT_EQ(r.outcome, outcome::semicolon);
    EXPECT_EQ(r.text, "select 1, 'one', \"One\", TRUE, FALSE, :w;");
    const std::vector<lookup_call> expected = {
        {"v", quill::quoting::as_is},      {"v", quill::quoting::literal},
        {"v", quill::quoting::identifier}, {"v", quill::quoting::as_is},
        {"w", quill::quoting::as_is},      {"w", quill::quoting::as_is},
    };
    EXPECT_EQ(calls, expected);
}

std::optional<std::string> plain_function_lookup(std::string_view name, quill::quoting) {
    return name == "n" ? std::optional<std::string>("42") : std::nullopt;
}

TEST(Scanner, LookupMayBeAPlainFunction) {
    quill::options opts;
    opts.lookup = plain_function_lookup;
    quill::Scanner scanner(std::move(opts));
    scanner.setup("select :n;");
    EXPECT_EQ(scanner.scan().text, "select 42;");
}

// Scanner a refuses a recursive reference while scanner b, on the same thread, warns nothing:
// the warning goes to the sink of the scanner whose scan raised it.
TEST(Scanner, WarningReachesTheSinkOfTheScanningScanner) {
    std::vector<std::string> warnings_a;
    std::vector<std::string> warnings_b;
    quill::options a_opts;
    a_opts.lookup = [](std::string_view name, quill::quoting) -> std::optional<std::string> {
        return name == "a" ? std::optional<std::string>("x :a") : std::nullopt;
    };
    a_opts.warning = [&](std::string_view message) { warnings_a.emplace_back(message); };
    quill::options b_opts;
    b_opts.warning = [&](std::string_view message) { warnings_b.emplace_back(message); };
    quill::Scanner a(std::move(a_opts));
    quill::Scanner b(std::move(b_opts));
    b.setup("select 1");
    b.scan();

    a.setup("select :a;");
    EXPECT_EQ(a.scan().text, "select x :a;");
    EXPECT_EQ(warnings_a,
              (std::vector<std::string>{"skipping recursive expansion of variable \"a\"\n"}));
    EXPECT_TRUE(warnings_b.empty());
}

TEST(Scanner, WarningWithoutASinkIsDropped) {
    quill::options opts;
    opts.lookup = [](std::string_view, quill::quoting) -> std::optional<std::string> {
        return "y :a";
    };
    quill::Scanner scanner(std::move(opts));
    scanner.setup("select :a;");
    EXPECT_EQ(scanner.scan().text, "select y :a;");
}

// An exception thrown by a callable never unwinds through the lexer: the scan runs to its
// stopping place with the reference copied as typed, later lookups of that scan are not made,
// and the exception comes out of scan(). The scanner stays usable.
TEST(Scanner, ExceptionFromTheLookupComesOutOfScan) {
    int calls = 0;
    quill::options opts;
    opts.lookup = [&calls](std::string_view name, quill::quoting) -> std::optional<std::string> {
        ++calls;
        if (name == "bad") throw std::runtime_error("no such variable store");
        return "1";
    };
    quill::Scanner scanner(std::move(opts));
    scanner.setup("select :bad, :ok;");
    EXPECT_THROW(scanner.scan(), std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scanner.query(), "select :bad, :ok;");

    scanner.clear_query();
    scanner.setup("select :ok;");
    quill::scan_result r = scanner.scan();
    EXPECT_EQ(r.outcome, outcome::semicolon);
    EXPECT_EQ(r.text, "select 1;");
}

TEST(Scanner, ExceptionFromTheWarningSinkComesOutOfScan) {
    quill::options opts;
    opts.lookup = [](std::string_view, quill::quoting) -> std::optional<std::string> {
        return ":a";
    };
    opts.warning = [](std::string_view) { throw std::domain_error("sink closed"); };
    quill::Scanner scanner(std::move(opts));
    scanner.setup("select :a;");
    EXPECT_THROW(scanner.scan(), std::domain_error);
}

// The C interface reads a value up to its first NUL; the scanner refuses such a value rather
// than substitute a cut-off one.
TEST(Scanner, ValueHoldingANulByteIsRefused) {
    quill::options opts;
    opts.lookup = [](std::string_view, quill::quoting) -> std::optional<std::string> {
        return std::string("1\0; drop table t", 16);
    };
    quill::Scanner scanner(std::move(opts));
    scanner.setup("select :v;");
    try {
        scanner.scan();
        FAIL() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("\"v\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(scanner.query(), "select :v;");
}

TEST(Scanner, MisuseIsAnErrorNotACrash) {
    quill::Scanner scanner;
    EXPECT_THROW(scanner.scan(), std::logic_error);
    scanner.setup("select 1;");
    scanner.finish();
    EXPECT_THROW(scanner.scan(), std::logic_error);

    quill::options opts;
    opts.encoding = 9999;
    EXPECT_THROW(quill::Scanner{std::move(opts)}, std::invalid_argument);
    EXPECT_THROW(quill::encoding_id("EBCDIC"), std::invalid_argument);
    EXPECT_EQ(quill::encoding_id("utf-8"), CW_ENC_UTF8);

    quill::Scanner from;
    quill::Scanner to(std::move(from));
    EXPECT_THROW(from.setup("x"), std::logic_error);  // NOLINT(bugprone-use-after-move)
}

// Setting up a line while one is set up finishes the old one first (the lexer's own interface
// requires the caller to); the lexical state goes on into the new line.
TEST(Scanner, SetupWithoutFinishGoesOnInTheNextLine) {
    quill::Scanner scanner;
    scanner.setup("select 'a");
    EXPECT_EQ(scanner.scan().continuation, continuation::single_quote);
    EXPECT_TRUE(scanner.in_quote());
    scanner.setup("b';");
    EXPECT_EQ(scanner.scan().outcome, outcome::semicolon);
    EXPECT_EQ(scanner.take_query(), "select 'a\nb';");
    EXPECT_FALSE(scanner.in_quote());
}

TEST(Scanner, ResetLeavesAnOpenConstruct) {
    quill::Scanner scanner;
    scanner.setup("select $f$ body;");
    EXPECT_EQ(scanner.scan().continuation, continuation::dollar_quote);
    scanner.finish();
    scanner.reset();
    scanner.clear_query();
    scanner.setup("select 2;");
    quill::scan_result r = scanner.scan();
    EXPECT_EQ(r.outcome, outcome::semicolon);
    EXPECT_EQ(r.text, "select 2;");
}

// The context points back at the scanner's parts for its lookups; a move must not break that.
TEST(Scanner, MovedScannerKeepsItsLookupAndState) {
    quill::options opts;
    opts.lookup = [](std::string_view, quill::quoting) -> std::optional<std::string> {
        return "7";
    };
    quill::Scanner first(std::move(opts));
    first.setup("select (");
    first.scan();
    quill::Scanner second(std::move(first));
    second.setup(":v);");
    quill::scan_result r = second.scan();
    EXPECT_EQ(r.outcome, outcome::semicolon);
    EXPECT_EQ(second.take_query(), "select (\n7);");
}

}  // namespace
