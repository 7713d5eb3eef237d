// --check: an input that ends inside a construct is reported with where the construct began,
// and the exit status says so; anything else passes.
#include <gtest/gtest.h>

#include <string>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

TEST(Check, EachUnterminatedConstructIsNamedWithTheLineItBeganOn) {
    struct case_ {
        const char *script;
        const char *message;
    };
    const case_ cases[] = {
        {"select 1;\nselect 'abc\ndef\n",
         "<stdin>:3: input ends inside a literal that began at line 2"},
        {"select E'it\\'s\n", "<stdin>:1: input ends inside a literal that began at line 1"},
        {"select 'a', 'b' ||\n 'c\n",
         "<stdin>:2: input ends inside a literal that began at line 2"},
        {"select \"col\n\n",
         "<stdin>:2: input ends inside a quoted identifier that began at line 1"},
        {"create function f() returns int as $body$\nbegin\n  return 1; $other$\n",
         "<stdin>:3: input ends inside a dollar quote that began at line 1"},
        {"select 1; /* outer\n /* inner */ still outer\n",
         "<stdin>:2: input ends inside a block comment that began at line 1"},
        {"select 1;\nselect (1,\n  'x;',\n  (2\n",
         "<stdin>:4: input ends inside a parenthesis that began at line 2"},
        {"select (1); select (\n'a\n",
         "<stdin>:2: input ends inside a literal that began at line 2"},
    };
    for (const case_ &c : cases) {
        tool_result r = run_quillsplit({"--check"}, c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.script;
        // The unfinished statement is still written, marked.
        EXPECT_NE(r.out.find("-- unterminated"), std::string::npos) << c.script;
    }
}

TEST(Check, CompleteInputsAndMissingSemicolonsPass) {
    const char *const scripts[] = {
        "", "select 1;\n", "select 'a\nb';\n/* x\n*/\n",
        "select 1",  // no semicolon: written as unterminated, but inside no construct
    };
    for (const char *script : scripts) {
        tool_result r = run_quillsplit({"--check"}, script);
        EXPECT_EQ(r.status, 0) << script;
        EXPECT_EQ(r.err, "") << script;
    }
    // Without --check an open construct is only marked in the output.
    tool_result r = run_quillsplit({}, "select 'abc\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(Check, EveryInputIsCheckedAndSplitOnItsOwn) {
    const std::string open = write_temp_file("open.sql", "select (1\n");
    const std::string fine = write_temp_file("fine.sql", "select 2;\n");
    tool_result r = run_quillsplit({"--check", open, fine});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, open + ":1: input ends inside a parenthesis that began at line 1\n");
    // The open parenthesis of the first file does not swallow the second file's statement.
    EXPECT_EQ(r.out,
              "-- unterminated: the input ends before a semicolon\nselect (1\n\nselect 2;\n\n");
}

}  // namespace
}  // namespace quillsplit::testing
