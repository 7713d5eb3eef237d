// Runs that a match would otherwise walk again and again: operator runs whose trailing signs are
// cut off one by one, comment openers before long operator runs, and NUL bytes inside tokens.
// The results must be those of matching each piece on its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "operator_actions.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

std::string repeated(const std::string &piece, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += piece;
    return out;
}

// The pieces an operator run falls into when every cut-off rest is matched again from NORMAL:
// trimmed again, unless it starts a comment (then the comment rules take it).
std::vector<std::string> pieces_one_by_one(const std::string &run) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < run.size()) {
        std::string rest = run.substr(at);
        if (rest.rfind("/*", 0) == 0 || rest.rfind("--", 0) == 0) break;
        int kept = rules::trimmed_operator_length(rest.c_str(), static_cast<int>(rest.size()));
        pieces.push_back(rest.substr(0, static_cast<size_t>(kept)));
        at += static_cast<size_t>(kept);
    }
    return pieces;
}

// The pieces operator_run echoes at once: the kept operator, then each cut-off sign.
std::vector<std::string> pieces_at_once(const std::string &run) {
    int length = static_cast<int>(run.size());
    int kept = rules::trimmed_operator_length(run.c_str(), length);
    std::vector<std::string> pieces = {run.substr(0, static_cast<size_t>(kept))};
    int end = rules::end_of_cut_signs(run.c_str(), kept, length);
    for (int i = kept; i < end; ++i) pieces.push_back(run.substr(static_cast<size_t>(i), 1));
    return pieces;
}

TEST(OperatorRuns, PiecesAtOnceAreThePiecesOneByOne) {
    // Every run of up to six bytes over signs, comment starts and a user-defined mark.
    const std::string bytes = "+-=@/*<";
    std::vector<std::string> runs = {""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string &run : runs) {
            for (char b : bytes) longer.push_back(run + b);
        }
        runs = longer;
        for (const std::string &run : runs) {
            // A run that starts a comment never reaches the operator rule.
            if (run.rfind("/*", 0) == 0 || run.rfind("--", 0) == 0) continue;
            ASSERT_EQ(pieces_at_once(run), pieces_one_by_one(run)) << run;
        }
    }
}

struct line_case {
    const char *name;
    std::string line;
    std::vector<scan_step> expected;
};

void PrintTo(const line_case &c, std::ostream *out) {
    *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<line_case> &param) {
    return param.param.name;
}

class LongRuns : public ::testing::TestWithParam<line_case> {};

TEST_P(LongRuns, ComeOutAsMatchedPieceByPiece) {
    lexer lx;
    EXPECT_EQ(lx.scan_line(GetParam().line), GetParam().expected);
}

const std::string signs = repeated("-+", 5000);  // no "--" inside, none with what follows
const std::string openers = repeated("/*", 3000);
const std::string closers = repeated("*/", 3000);

const line_case long_runs[] = {
    {"SignsCutOffOneByOne",
     "select 1 =" + signs + " 2;",
     {{OUTCOME_SEMICOLON, CONT_NONE, "select 1 =" + signs + " 2;"}, done}},
    // The comment start after the signs is found: the semicolon inside it ends nothing.
    {"SignsBeforeAComment",
     "select 1 =" + signs + "/* ; */ 2;",
     {{OUTCOME_SEMICOLON, CONT_NONE, "select 1 =" + signs + "/* ; */ 2;"}, done}},
    {"SignsBeforeALineComment",
     "select 1 =" + signs + "-- ; 2",
     {{OUTCOME_LINE_END, CONT_STATEMENT, "select 1 =" + signs}}},
    // Every opener is counted: one closer fewer leaves the line inside a comment.
    {"NestedOpenersThenAllButOneCloser",
     openers + " ; " + closers.substr(2) + " ;",
     {{OUTCOME_INCOMPLETE, CONT_COMMENT, openers + " ; " + closers.substr(2) + " ;"}}},
    {"NestedOpenersThenEveryCloser",
     openers + "+;" + closers + " select 1;",
     {{OUTCOME_SEMICOLON, CONT_NONE, openers + "+;" + closers + " select 1;"}, done}},
    {"EmptyCommentsBackToBack",
     "select " + repeated("/**/", 3000) + "1;",
     {{OUTCOME_SEMICOLON, CONT_NONE, "select " + repeated("/**/", 3000) + "1;"}, done}},
    // Openers and closers in one operator run, a nested comment between two plain ones.
    {"OpenersAndClosersInOneRun",
     "select 1 +/*/*-*/*/-/**/ 2;",
     {{OUTCOME_SEMICOLON, CONT_NONE, "select 1 +/*/*-*/*/-/**/ 2;"}, done}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LongRuns, ::testing::ValuesIn(long_runs), case_name);

// A NUL inside a token is matched as data, in the state the bytes before it reached, however
// many NULs the token holds.
TEST(NulBytes, InsideEveryKindOfTokenComeOutAsGiven) {
    const std::string nuls = repeated(std::string("a\0\0", 3), 2000);
    const std::string lines[] = {
        "select '" + nuls + "';",
        "select E'" + nuls + "\\'';",
        "/* " + nuls + " */ select \"" + nuls + "\";",
        "select $tag$" + nuls + "$tag$;",
        "select x" + nuls + ";",
    };
    for (const std::string &line : lines) {
        lexer lx;
        std::vector<scan_step> steps = lx.scan_line(line);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].outcome, OUTCOME_SEMICOLON);
        EXPECT_TRUE(steps[0].text == line) << "bytes lost or changed";
        EXPECT_EQ(steps[1], done);
    }
}

}  // namespace
}  // namespace quillscan
