// Operator runs: cut before a comment start, and trailing signs handed to the next token unless
// the run holds a byte that marks a user-defined operator.
#include <gtest/gtest.h>

#include "operator_actions.h"
#include "token_helpers.h"

namespace quillscan {
namespace {

using testing::tokens_of;
using pieces = std::vector<std::string>;

TEST(Operators, RunsAreTrimmedToTheDialectsOperator) {
    struct token_case {
        std::string line;
        pieces expected;
    };
    const token_case cases[] = {
        {"a=-1", {"a", "=", "-", "1"}},  // the sign belongs to the number
        {"a@-1", {"a", "@-", "1"}},      // '@' makes it one user-defined operator
        {"a!=-1", {"a", "!=-", "1"}},
        {"a~-1", {"a", "~-", "1"}},
        {"a%+b", {"a", "%+", "b"}},
        {"a+-b", {"a", "+", "-", "b"}},
        {"a=+-1", {"a", "=", "+", "-", "1"}},
        {"a<=>b", {"a", "<=>", "b"}},
        {"a *--x", {"a", " ", "*"}},               // the dashes start a line comment
        {"a*/*c*/", {"a", "*", "/*", "c", "*/"}},  // the run stops before the comment
        {"a+/*c*/b", {"a", "+", "/*", "c", "*/", "b"}},
        {"a||b", {"a", "||", "b"}},
        {"a#>>'{x}'", {"a", "#>>", "'", "{x}", "'"}},
        {"a?|b", {"a", "?|", "b"}},
        {"a-", {"a", "-"}},
        {"~", {"~"}},
    };
    for (const token_case &c : cases) EXPECT_EQ(tokens_of(c.line), c.expected) << c.line;
}

TEST(Operators, TrimmingNeverCutsEverything) {
    struct trim_case {
        const char *run;
        int kept;
    };
    const trim_case cases[] = {
        {"+", 1}, {"-", 1}, {"+-+-", 1}, {"=*-", 2}, {"@+-", 3}, {"*/*", 1}, {"<--", 1}, {"!/*", 1},
    };
    for (const trim_case &c : cases) {
        EXPECT_EQ(rules::trimmed_operator_length(c.run, static_cast<int>(std::strlen(c.run))),
                  c.kept)
            << c.run;
    }
}

}  // namespace
}  // namespace quillscan
