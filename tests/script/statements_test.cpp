// What goes into a statement: SQL-standard function bodies, line comments, the byte-order
// mark; where it lies (offsets in the file, whatever the reads); COPY data after it.
#include "script_case.h"

namespace quillscan::testing {
namespace {

class Statements : public ::testing::TestWithParam<script_case> {};

TEST_P(Statements, AreWhatATerminalSends) {
    EXPECT_EQ(run_script(GetParam().script), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Statements,
    ::testing::Values(
        script_case{"AtomicBodyWithCaseInsideIsOneStatement",
                    "CREATE OR REPLACE FUNCTION f(x int) RETURNS int LANGUAGE sql\nBEGIN ATOMIC\n"
                    "  SELECT CASE WHEN x > 0 THEN 1 ELSE 0 END;\n  SELECT 2;\nEND;\n",
                    {"stmt 1-5 [0,134) ; |CREATE OR REPLACE FUNCTION f(x int) RETURNS int "
                     "LANGUAGE sql\nBEGIN ATOMIC\n  SELECT CASE WHEN x > 0 THEN 1 ELSE 0 END;\n  "
                     "SELECT 2;\nEND;|"}},
        script_case{"ProcedureBody",
                    "create procedure p() begin atomic insert into t values (1); end;\n",
                    {"stmt 1-1 [0,64) ; |create procedure p() begin atomic insert into t "
                     "values (1); end;|"}},
        script_case{"TransactionsOutsideAFunctionSplitAsUsual",
                    "begin;\nselect 1;\nend;\n",
                    {"stmt 1-1 [0,6) ; |begin;|", "stmt 2-2 [7,16) ; |select 1;|",
                     "stmt 3-3 [17,21) ; |end;|"}},
        // A -- comment inside a statement is kept; one before its first byte is not.
        script_case{"LineCommentsInsideAreKept",
                    "-- heading\nselect 1 -- why\n;\n",
                    {"stmt 2-3 [11,28) ; |select 1 -- why\n;|"}},
        script_case{
            "ByteOrderMarkIsDropped", "\xEF\xBB\xBFselect 1;\n", {"stmt 1-1 [3,12) ; |select 1;|"}},
        script_case{"CrlfLinesKeepTheirCarriageReturns",
                    "select 1\r\n;\r\nselect 2;\r\n",
                    {"stmt 1-2 [0,11) ; |select 1\r\n;|", "stmt 3-3 [13,22) ; |select 2;|"}},
        // COPY ... FROM STDIN: rows follow up to \., and the rest of its line after them.
        script_case{"CopyDataThenTheRestOfTheLine",
                    "COPY t FROM stdin; select 2;\n1\t'x;\n\\.\nselect 3;\n",
                    {"stmt 1-1 [0,18) ; |COPY t FROM stdin;|", "row 2 |1\t'x;|", "end 2-3 |\\.|",
                     "stmt 1-1 [19,28) ; |select 2;|", "stmt 4-4 [38,47) ; |select 3;|"}},
        // The input ends inside the rows: the block ends there, and the rest of the COPY's
        // line is still read.
        script_case{"CopyDataEndedByTheInput",
                    "COPY t FROM stdin; select 2",
                    {"stmt 1-1 [0,18) ; |COPY t FROM stdin;|", "end 2-2 ||",
                     "open 1-1 [19,27) 1 |select 2|"}},
        script_case{"CopyCommandData",
                    "\\copy t from stdin\na\n",
                    {"cmd 1 copy(t from stdin)", "row 2 |a|", "end 2-2 ||"}}),
    case_name);

// Lines inside a body, a literal or a comment, which the reader mostly takes many at a time:
// each keeps its place (the last line that added text, the line where what is left open at
// the input's end began), and only the bytes that end the construct end it.
class InsideConstructs : public ::testing::TestWithParam<script_case> {};

TEST_P(InsideConstructs, LinesKeepTheirPlaces) {
    EXPECT_EQ(run_script(GetParam().script, {}, true), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsideConstructs,
    ::testing::Values(
        script_case{"BodyWithEmptyLinesBeforeItsEnd",
                    "create function f() returns int as $$\nselect 1;\n\n\n$$ language sql;\nx",
                    {"stmt 1-5 [0,66) ; |create function f() returns int as $$\nselect 1;\n\n\n$$ "
                     "language sql;|",
                     "open 6-6 [67,68) 1 |x|", "input-end 6 open=1@0 if=0"}},
        // The input ends inside: the statement ends at its last line with text.
        script_case{"BodyLeftOpenEndsAtItsLastText",
                    "select 1;\nselect $$a\nb\n\n\n",
                    {"stmt 1-1 [0,9) ; |select 1;|", "open 2-3 [10,22) 5 |select $$a\nb\n\n|",
                     "input-end 5 open=5@2 if=0"}},
        script_case{"LiteralLeftOpenSinceItsFirstLine",
                    "select (1,\n'a\nb\nc\n",
                    {"open 1-4 [0,17) 3 |select (1,\n'a\nb\nc|", "input-end 4 open=3@2 if=0"}},
        script_case{"CommentLeftOpenSinceItsFirstLine",
                    "/* a\nb\nc\n",
                    {"open 1-3 [0,8) 2 |/* a\nb\nc|", "input-end 3 open=2@1 if=0"}},
        // A star at one line's end and a slash at the next one's start close nothing.
        script_case{
            "CommentStarAndSlashOnTwoLines",
            "select /* a *\n/ b\nc */ 1;\n",
            {"stmt 1-3 [0,25) ; |select /* a *\n/ b\nc */ 1;|", "input-end 3 open=0@0 if=0"}},
        script_case{
            "NestedCommentsOverLines",
            "select /* a /*\nb\n*/ c\nd */ 1;\n",
            {"stmt 1-4 [0,29) ; |select /* a /*\nb\n*/ c\nd */ 1;|", "input-end 4 open=0@0 if=0"}},
        script_case{
            "ForeignTagsInsideABody",
            "select $f$\n$x$ y $$\n$\n$f $f$;\n",
            {"stmt 1-4 [0,29) ; |select $f$\n$x$ y $$\n$\n$f $f$;|", "input-end 4 open=0@0 if=0"}},
        script_case{
            "DoubledQuotesAndEscapesOverLines",
            "select 'a\n''b\nc', E'd\ne\\\nf';\n",
            {"stmt 1-5 [0,28) ; |select 'a\n''b\nc', E'd\ne\\\nf';|", "input-end 5 open=0@0 if=0"}},
        // Semicolons and backslashes inside end nothing and begin no command.
        script_case{"SemicolonsAndBackslashesInside",
                    "select 'a;\n\\echo x\n', $$;\n\\q\n$$;\n",
                    {"stmt 1-5 [0,32) ; |select 'a;\n\\echo x\n', $$;\n\\q\n$$;|",
                     "input-end 5 open=0@0 if=0"}}),
    case_name);

TEST(Statements, OptionsTurnBodiesAndCommentsOff) {
    run_settings s;
    s.options = [](quill_script_options &o) {
        o.sql_bodies = false;
        o.keep_line_comments = false;
    };
    EXPECT_EQ(run_script("create function f() returns int begin atomic select 1; end;\n"
                         "select 1 -- why\n;\n",
                         s),
              (std::vector<std::string>{
                  "stmt 1-1 [0,54) ; |create function f() returns int begin atomic select 1;|",
                  "stmt 1-1 [55,59) ; |end;|", "stmt 2-3 [60,77) ; |select 1 \n;|"}));
}

// Statements without substitutions are their file's bytes from start to end, however the
// source hands the bytes over.
TEST(Statements, OffsetsPointAtTheirBytesWhateverTheReads) {
    const std::string script =
        "\xEF\xBB\xBF  select 1; /* c */ select\n 2 -- x\n;\n\\echo a \\\\ select 3 \\g\n"
        "copy t from stdin;\n1\n\\.\nselect 'x\ny';\r\n";
    for (size_t limit : {0, 1, 2, 3, 7}) {
        quill_script *script_reader = quill_script_create(nullptr);
        quill_script_add_input(script_reader, "s.sql", memory_script(script, limit));
        script_item item;
        int64_t last_end = 0;
        int statements = 0;
        while (quill_script_next(script_reader, &item)) {
            ASSERT_LE(item.start, item.end) << limit;
            ASSERT_LE(item.end, static_cast<int64_t>(script.size())) << limit;
            if (item.kind == ITEM_INPUT_END) continue;
            ASSERT_GE(item.start, last_end) << limit << " " << describe(item, "s.sql");
            last_end = item.end;
            if (item.kind != ITEM_STATEMENT) continue;
            ++statements;
            EXPECT_EQ(script.substr(static_cast<size_t>(item.start),
                                    static_cast<size_t>(item.end - item.start)),
                      std::string(item.text, item.length))
                << limit;
        }
        EXPECT_EQ(statements, 5) << limit;
        quill_script_destroy(script_reader);
    }
}

TEST(Statements, AReadErrorIsReportedAndEndsThatInputOnly) {
    quill_script *script = quill_script_create(nullptr);
    quill_script_add_input(script, "bad.sql", memory_script("select 1;\nselect", 4, 2));
    quill_script_add_input(script, "good.sql", memory_script("select 2;\n"));
    std::vector<std::string> items;
    script_item item;
    while (quill_script_next(script, &item)) items.push_back(describe(item, "bad.sql"));
    EXPECT_EQ(items,
              (std::vector<std::string>{// What was read before the error is not lost.
                                        "diag 2 incomplete|cannot read bad.sql: Input/output error",
                                        "open 1-1 [0,8) 1 |select 1|", "input-end 1 open=1@0 if=0",
                                        "good.sql: stmt 1-1 [0,9) ; |select 2;|",
                                        "good.sql: input-end 1 open=0@0 if=0"}));
    quill_script_destroy(script);
}

// A source fed from an event loop: each read hands over what has come, or says to wait.
struct arriving_source {
    std::vector<std::string> arrivals;  // in order; "" stands for a read that says to wait
    size_t next = 0;

    static ptrdiff_t read(void *handle, char *buffer, size_t capacity) {
        auto *self = static_cast<arriving_source *>(handle);
        if (self->next == self->arrivals.size()) return 0;
        std::string &bytes = self->arrivals[self->next];
        if (bytes.empty()) {
            ++self->next;
            return QUILL_SCRIPT_READ_WAIT;
        }
        const size_t n = std::min(capacity, bytes.size());
        std::memcpy(buffer, bytes.data(), n);
        bytes.erase(0, n);
        if (bytes.empty()) ++self->next;
        return static_cast<ptrdiff_t>(n);
    }
};

// The reader says it waits only where a read said so; a line not yet whole is held back, and
// the items after the wait are those of the bytes as one input.
TEST(Statements, ASourceWithNothingYetMakesTheReaderWait) {
    arriving_source source{{"\xEF\xBB", "", "\xBFselect 1;\nsel", "", "", "ect 2;\n\\echo a", "",
                            "\ncopy t from stdin;\n1\n", "", "\\.\n"}};
    quill_script *script = quill_script_create(nullptr);
    quill_script_add_input(script, "s.sql", {arriving_source::read, nullptr, &source});
    std::vector<std::string> steps;
    script_item item;
    for (;;) {
        if (quill_script_next(script, &item)) {
            steps.push_back(describe(item, "s.sql"));
            EXPECT_FALSE(quill_script_waiting(script));
        } else if (quill_script_waiting(script)) {
            steps.emplace_back("(waits)");
        } else {
            break;
        }
    }
    EXPECT_FALSE(quill_script_waiting(script));
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "(waits)", "stmt 1-1 [3,12) ; |select 1;|", "(waits)", "(waits)",
                         "stmt 2-2 [13,22) ; |select 2;|", "(waits)", "cmd 3 echo(a)",
                         "stmt 4-4 [31,49) ; |copy t from stdin;|", "row 5 |1|", "(waits)",
                         "end 5-6 |\\.|", "input-end 6 open=0@0 if=0"}));
    quill_script_destroy(script);
}

}  // namespace
}  // namespace quillscan::testing
