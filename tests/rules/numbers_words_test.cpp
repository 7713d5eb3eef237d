// Numbers, words and punctuation: where the dialect draws token boundaries.
#include <gtest/gtest.h>

#include "token_helpers.h"

namespace quillscan {
namespace {

using testing::tokens_of;
using pieces = std::vector<std::string>;

TEST(NumbersWords, TokenBoundaries) {
    struct token_case {
        std::string line;
        pieces expected;
    };
    const token_case cases[] = {
        {"a::int", {"a", "::", "int"}},  // a cast, never a variable reference
        {"a:=1", {"a", ":=", "1"}},
        {"f(x=>1)", {"f", "(", "x", "=>", "1", ")"}},
        {"1..10", {"1", "..", "10"}},  // a range, not a decimal
        {"1.5", {"1.5"}},
        {".5", {".5"}},
        {"1.", {"1."}},
        {"1.2.3", {"1.2", ".3"}},
        {"1e5", {"1e5"}},
        {"1.5E-3", {"1.5E-3"}},
        {"1e", {"1", "e"}},  // the exponent letter starts a word
        {"1ea", {"1", "ea"}},
        {"1e+", {"1", "e", "+"}},
        {"1e-x", {"1", "e", "-", "x"}},
        {"12ab", {"12", "ab"}},
        {"$1", {"$1"}},  // a parameter
        {"$1a", {"$1", "a"}},
        {"a$1$b", {"a$1$b"}},  // inside a word '$' and digits are the word's
        {"_x9", {"_x9"}},
        {"caf\xc3\xa9s", {"caf\xc3\xa9s"}},  // bytes 0x80-0xFF are word bytes
        {"a<=b>=c<>d!=e", {"a", "<=", "b", ">=", "c", "<>", "d", "!=", "e"}},
        {"a.b[1]", {"a", ".", "b", "[", "1", "]"}},
        {"x:", {"x", ":"}},                    // a lone colon
        {"e 'a'", {"e", " ", "'", "a", "'"}},  // a word before a blank, then a plain string
        {"ex'ab'", {"ex", "'", "ab", "'"}},    // only a one-letter prefix opens a special literal
    };
    for (const token_case &c : cases) EXPECT_EQ(tokens_of(c.line), c.expected) << c.line;
}

}  // namespace
}  // namespace quillscan
