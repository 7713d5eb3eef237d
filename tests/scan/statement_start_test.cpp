// Where a statement starts in the caller's line: quill_scan_last_start_offset after each call,
// for calls that find the query empty (the first byte they append, or the reference whose value
// it came from) and for calls that find it holding text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "variables/variable_fixture.h"

namespace quillscan {
namespace {

struct start_case {
    const char *name;
    unsigned options;
    std::vector<std::string> lines;
    std::vector<int> offsets;  // after each call, the calls of every line in turn
};

void PrintTo(const start_case &c, std::ostream *out) {
    *out << c.name;
}

class StatementStart : public ::testing::TestWithParam<start_case> {};

// Lines scanned as a terminal scans them (the statement taken after each semicolon, lines
// joined with a line feed), with variables v = "select 1", nested = ":v", blanks = "  x",
// empty = "" and stmt = "1; select 2".
TEST_P(StatementStart, OffsetAfterEachCall) {
    const start_case &c = GetParam();
    testing::variable_lexer lx({{"v", "select 1"},
                                {"nested", ":v"},
                                {"blanks", "  x"},
                                {"empty", ""},
                                {"stmt", "1; select 2"}});
    quill_scan_set_options(lx.ctx, c.options);
    std::vector<int> offsets;
    for (const std::string &line : c.lines) {
        if (lx.query->len != 0) appendKXExpBufferChar(lx.query, '\n');
        lx.setup(line);
        for (;;) {
            const testing::scan_step step = lx.scan();
            offsets.push_back(quill_scan_last_start_offset(lx.ctx));
            if (step.outcome != OUTCOME_SEMICOLON) break;
            lx.take();
        }
        lx.finish();
    }
    EXPECT_EQ(offsets, c.offsets);
}

constexpr unsigned keep = QUILL_SCAN_KEEP_LINE_COMMENTS;

INSTANTIATE_TEST_SUITE_P(
    Lines, StatementStart,
    ::testing::Values(
        start_case{"AtTheLineStart", 0, {"select 1;"}, {0, -1}},
        start_case{"AfterBlanks", 0, {" \t select 1;"}, {3, -1}},
        start_case{"TwoStatementsOnALine", 0, {"a;  b; "}, {0, 4, -1}},
        start_case{"AfterALineCommentLine", 0, {"-- c", "  select 1;"}, {-1, 2, -1}},
        start_case{"AfterALineCommentLineKept", keep, {"-- c", "  select 1;"}, {-1, 2, -1}},
        start_case{"ABlockCommentIsTheStart", 0, {"  /* c */ select 1;"}, {2, -1}},
        start_case{"AContinuingStatementHasNone", 0, {"select", "  1;"}, {0, -1, -1}},
        start_case{"AnEmptyLineHasNone", 0, {""}, {-1}},
        start_case{"AtAReference", 0, {"  :v;"}, {2, -1}},
        start_case{"AtTheOutermostReference", 0, {"  :nested;"}, {2, -1}},
        start_case{"AtAReferenceWhoseValueStartsWithBlanks", 0, {" :blanks;"}, {1, -1}},
        start_case{"AfterAnEmptyValue", 0, {" :empty x;"}, {8, -1}},
        start_case{"AtAQuotedReference", 0, {"  :'v';"}, {2, -1}},
        start_case{"AtADefinedTest", 0, {"  :{?v};"}, {2, -1}},
        // The statement after a value's semicolon begins in the value: at its reference.
        start_case{"InAValueAfterItsSemicolon", 0, {"x; :stmt;"}, {0, 3, 3, -1}}),
    [](const ::testing::TestParamInfo<start_case> &param) { return param.param.name; });

TEST(StatementStartCalls, NoneWithoutALineOrAfterABackslash) {
    testing::lexer lx;
    EXPECT_EQ(quill_scan_last_start_offset(lx.ctx), -1);
    lx.scan();
    EXPECT_EQ(quill_scan_last_start_offset(lx.ctx), -1);
    lx.setup(" a \\g b");
    EXPECT_EQ(lx.scan().outcome, OUTCOME_BACKSLASH);
    EXPECT_EQ(quill_scan_last_start_offset(lx.ctx), 1);
    quill_scan_reselect_sql_lexer(lx.ctx);
    lx.scan();
    EXPECT_EQ(quill_scan_last_start_offset(lx.ctx), -1);
}

}  // namespace
}  // namespace quillscan
