// \if, \elif, \else and \endif: which lines run, what a branch not taken leaves out (text,
// commands, lookups), the errors, and how a terminal reads a boolean.
#include "conditional_stack.h"
#include "script_case.h"

namespace quillscan::testing {
namespace {

// Runs small scripts through the reader and compares the items it reports, written as short
// strings, with the expected list. The table cases go through the parameterised fixture, which
// feeds each one to run_script with a single variable set. Separate tests cover input that ends
// inside an open conditional and which variable names reach a lookup callback. The last test
// bypasses the reader and calls the boolean parser directly.
class Conditionals : public ::testing::TestWithParam<script_case> {};

TEST_P(Conditionals, RunOnlyTheBranchTaken) {
    // The first empty braces leave the options hook unset and no include files are given, so
    // run_script also repeats each script in place, with waits and with the table engine, and
    // demands equal items. Input-end lines are dropped by default.
    EXPECT_EQ(run_script(GetParam().script, {{}, {{"yes_var", "on"}}}), GetParam().expected);
}

// Spans are half-open byte offsets into the whole script, skipped lines included. In IfFalseElse
// the lines before "select 2;" take 10, 10 and 6 bytes, so it spans [26,35). In
// TextBeforeTheIfStays the span [0,41) covers ", 2" although the text omits it. Conditional
// commands are reported even inside a branch not taken, because they keep the nesting matched.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conditionals,
    ::testing::Values(
        script_case{
            "IfFalseElse",
            "\\if false\nselect 1;\n\\else\nselect 2;\n\\endif\n",
            {"cmd 1 if(false)", "cmd 3 else()", "stmt 4-4 [26,35) ; |select 2;|", "cmd 5 endif()"}},
        script_case{"ElifChainTakesTheFirstTrue",
                    "\\if 0\na;\n\\elif :yes_var\nb;\n\\elif true\nc;\n\\else\nd;\n\\endif\n",
                    {"cmd 1 if(0)", "cmd 3 elif(on)", "stmt 4-4 [24,26) ; |b;|", "cmd 5 elif(true)",
                     "cmd 7 else()", "cmd 9 endif()"}},
        script_case{"NestedInsideABranchNotTakenNothingRuns",
                    "\\if no\n\\if yes\na;\n\\else\nb;\n\\endif\n\\else\nc;\n\\endif\n",
                    {"cmd 1 if(no)", "cmd 2 if(yes)", "cmd 4 else()", "cmd 6 endif()",
                     "cmd 7 else()", "stmt 8-8 [40,42) ; |c;|", "cmd 9 endif()"}},
        // Lines of a branch not taken are still lexed: this \endif is inside a literal.
        script_case{"EndifInsideALiteralIsNoCommand",
                    "\\if off\nselect '\n\\endif\n';\n\\endif\nselect 2;\n",
                    {"cmd 1 if(off)", "cmd 5 endif()", "stmt 6-6 [34,43) ; |select 2;|"}},
        // Text typed before the \if stays; text of the branch not taken never joins.
        script_case{"TextBeforeTheIfStays",
                    "select 1\n\\if false\n, 2\n\\else\n, 3\n\\endif\n;\n",
                    {"cmd 2 if(false)", "cmd 4 else()", "cmd 6 endif()",
                     "stmt 1-7 [0,41) ; |select 1\n, 3\n;|"}},
        script_case{"AParenthesisOpenedInABranchNotTakenIsForgotten",
                    "\\if false\nselect (1;\n\\endif\nselect 2;\n",
                    {"cmd 1 if(false)", "cmd 3 endif()", "stmt 4-4 [28,37) ; |select 2;|"}},
        // In a branch not taken \set, \i and \q do nothing and are not reported.
        script_case{"CommandsInABranchNotTakenDoNothing",
                    "\\if false\n\\set v 1\n\\i gone.sql\n\\q\n\\endif\nselect :v;\n",
                    {"cmd 1 if(false)", "cmd 5 endif()", "stmt 6-6 [41,51) ; |select :v;|"}},
        script_case{"ABadBooleanIsAnErrorAndFalse",
                    "\\if maybe\na;\n\\else\nb;\n\\endif\n",
                    {"cmd 1 if(maybe)",
                     "diag 1 error|\\if: \"maybe\" is not a boolean (true, false, yes, no, on, "
                     "off, 1 or 0); taken as false",
                     "cmd 3 else()", "stmt 4-4 [19,21) ; |b;|", "cmd 5 endif()"}},
        script_case{"MisplacedConditionalsAreErrorsAndIgnored",
                    "\\else\n\\endif\n\\elif true\n\\if true\n\\else\n\\elif 1\n\\else\n"
                    "a;\n\\endif\n",
                    {"cmd 1 else()", "diag 1 error|\\else: no matching \\if", "cmd 2 endif()",
                     "diag 2 error|\\endif: no matching \\if", "cmd 3 elif(true)",
                     "diag 3 error|\\elif: no matching \\if", "cmd 4 if(true)", "cmd 5 else()",
                     "cmd 6 elif(1)", "diag 6 error|\\elif: after \\else", "cmd 7 else()",
                     "diag 7 error|\\else: after \\else", "cmd 9 endif()"}}),
    case_name);

TEST(Conditionals, InputEndingInsideAnIfIsAnErrorNamingItsLine) {
    EXPECT_EQ(
        run_script("select 0;\n\\if true\nselect 1;\n\\if false\nselect 2\n", {}, true),
        (std::vector<std::string>{"stmt 1-1 [0,9) ; |select 0;|", "cmd 2 if(true)",
                                  "stmt 3-3 [19,28) ; |select 1;|", "cmd 4 if(false)",
                                  "diag 5 error|the input ends inside \\if that began at line 2",
                                  "input-end 5 open=0@0 if=2"}));
}

// No variable is looked up in a branch not taken: neither in SQL nor in command arguments.
TEST(Conditionals, NothingIsLookedUpInABranchNotTaken) {
    std::vector<std::string> asked;
    run_settings s;
    s.options = [&](quill_script_options &o) {
        // Setting a lookup callback makes run_script skip its repeat runs, so each name is
        // recorded from one run only. The lambda captures nothing, as a C function pointer
        // requires, and reaches the vector through user.
        o.lookup_variable = [](const char *name, substitution_quoting, void *user) -> char * {
            static_cast<std::vector<std::string> *>(user)->emplace_back(name);
            return nullptr;
        };
        o.user = &asked;
    };
    run_script(
        "\\if false\nselect :a, :'b', :\"c\", :{?d};\n\\echo :e\n\\elif :f\n\\endif\n"
        "select :g;\n",
        s);
    // The name f is asked for because no earlier branch was taken, so the \elif condition still
    // decides; g follows the \endif.
    EXPECT_EQ(asked, (std::vector<std::string>{"f", "g"}));
}

TEST(Conditionals, BooleansAreReadAsATerminalReadsThem) {
    struct case_ {
        const char *text;
        int expected;  // 1 true, 0 false, -1 not a boolean
    };
    // Unambiguous prefixes count in either case: "of" can only be off, while "o" fits both on and
    // off and is refused. Digits must match exactly, so "01" fails, and a leading blank is not
    // trimmed.
    const case_ cases[] = {
        {"true", 1}, {"TRUE", 1}, {"t", 1},       {"tr", 1},   {"yes", 1},  {"Y", 1},
        {"on", 1},   {"1", 1},    {"false", 0},   {"f", 0},    {"No", 0},   {"n", 0},
        {"off", 0},  {"of", 0},   {"0", 0},       {"o", -1},   {"", -1},    {"truee", -1},
        {"2", -1},   {"01", -1},  {"yes no", -1}, {"onn", -1}, {" on", -1},
    };
    for (const case_ &c : cases) {
        const std::optional<bool> value = script::parse_boolean(c.text);
        // The outer test asks whether there is a value and the inner one reads it, which keeps a
        // parsed false (0) apart from unreadable text (-1).
        EXPECT_EQ(value ? (*value ? 1 : 0) : -1, c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace quillscan::testing
