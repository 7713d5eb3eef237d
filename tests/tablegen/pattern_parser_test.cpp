// The rule notation: what each construct matches, how sub-patterns nest, and the parse errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pattern_parser.h"
#include "reference_matcher.h"

namespace quillscan::tablegen {
namespace {

using testing::matches_whole;

using namespace std::string_view_literals;

// Runs the pattern parser over tables in which each row becomes a test of its own. A notation row
// is parsed and its tree is matched against a whole text by matches_whole; an error row must fail
// with exactly the message given. Both resolve braces through the sub-patterns here, parsed once
// more for each row, so rows do not affect one another. The last two tests go one level up, to
// lists of sub-patterns and of rules, and check how an error names the entry at fault.
constexpr subpattern_definition fixture_subpatterns[] = {
    {"x_or_y", "x|y"},
    {"pair", "{x_or_y}{x_or_y}"},
    {"digit", "[0-9]"},
};

// Definitions may refer to earlier ones alone, so pair has to stay after x_or_y in the list.
named_patterns fixture_names() {
    const checked<named_patterns> names = parse_subpatterns(fixture_subpatterns);
    // ASSERT_TRUE cannot be used in a function that returns a value. On failure the caller gets an
    // empty set of names, and patterns with a named brace then fail to parse.
    EXPECT_TRUE(names) << names.error;
    return names ? *names : named_patterns{};
}

// Views carry their length, which lets a row hold NUL: "\0"sv is one byte, while a plain "\0"
// would convert to an empty text.
struct notation_case {
    std::string_view pattern;
    std::string_view text;
    bool matches;
};

// GoogleTest prints a failing row with this. The byte count is there because an empty text and one
// holding a NUL can look alike on screen.
std::ostream &operator<<(std::ostream &out, const notation_case &c) {
    return out << "`" << c.pattern << "` on \"" << c.text << "\" (" << c.text.size()
               << " bytes) should " << (c.matches ? "" : "not ") << "match";
}

class notation_test : public ::testing::TestWithParam<notation_case> {};

TEST_P(notation_test, matches_the_whole_text_or_not) {
    const notation_case &c = GetParam();
    const checked<pattern_node> tree = parse_pattern(c.pattern, fixture_names());
    // The tree is dereferenced next, so a pattern that does not parse must end the test here, with
    // the parser's message.
    ASSERT_TRUE(tree) << tree.error;
    EXPECT_EQ(matches_whole(*tree, c.text), c.matches);
}

// clang-format off
constexpr notation_case literal_cases[] = {
    {"abc", "abc", true},
    {"abc", "ab", false},
    {"a", "A", false},                                // letters match the case written
    {"$^", "$^", true},                               // no anchors: ordinary bytes
    {"\\.\\*\\+\\?\\|", ".*+?|", true},
    {"\\(\\)\\[\\]\\{\\}\\\\", "()[]{}\\", true},
    {"\\.", "a", false},
    {"\\n\\r\\t\\f", "\n\r\t\f", true},
    {"\\x41\\x00\\xfF", "A\0\xff"sv, true},
    {".", "\n", false},
    {".", "\0"sv, true},
    {".", "\xff", true},
};

constexpr notation_case byte_set_cases[] = {
    {"[^']", "\n", true},                             // complements include LF and NUL
    {"[^']", "\0"sv, true},
    {"[^']", "\xff", true},
    {"[^']", "'", false},
    {"[a-c]", "b", true},
    {"[a-c]", "d", false},
    {"[+-]", "-", true},                              // a hyphen last is a hyphen
    {"[+-]", ",", false},
    {"[-a]", "-", true},                              // and so is one first
    {"[^-a]", "-", false},
    {"[\\x80-\\xff]", "\x80", true},
    {"[\\x80-\\xff]", "\x7f", false},
    {"[\\]\\\\]", "]", true},
    {"[\\]\\\\]", "\\", true},
    {"[[.]", "[", true},                              // [ and . are themselves in a set
    {"[[.]", "a", false},
    {"[a^]", "^", true},                              // ^ not first is itself
    {"[\\^a]", "^", true},
    {"[\\n\\t]", "\t", true},
    {"[^]", "\n", true},
};

constexpr notation_case repetition_cases[] = {
    {"a*", "", true},
    {"a*", "aaa", true},
    {"a+", "", false},
    {"a?", "aa", false},
    {"a{3}", "aaa", true},
    {"a{3}", "aa", false},
    {"a{3}", "aaaa", false},
    {"a{2,}", "aa", true},
    {"a{2,}", "aaaaa", true},
    {"a{2,}", "a", false},
    {"a{1,3}", "aaa", true},
    {"a{1,3}", "aaaa", false},
    {"a{1,3}", "", false},
    {"a{0,2}", "", true},
    {"(ab){2}", "abab", true},
    {"(ab){2}", "ab", false},
    {"ab{2}", "abab", false},                         // a count binds to one element
    {"a|bc", "bc", true},
    {"a|bc", "ac", false},
    {"(a|b)c", "ac", true},
    {"(a|)b", "b", true},
    {"a?{2}", "a", true},
    {"()", "", true},
};

// A sub-pattern is one group where it is used: {x_or_y}z is (x|y)z, never x|yz.
constexpr notation_case subpattern_cases[] = {
    {"{x_or_y}z", "yz", true},
    {"{x_or_y}z", "x", false},
    {"{x_or_y}{2}", "yx", true},
    {"{x_or_y}*", "xyyx", true},
    {"{pair}", "xy", true},
    {"{pair}", "x", false},
    {"{digit}{1,2}\\.", "42.", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(literals_and_specials, notation_test, ::testing::ValuesIn(literal_cases));
// [^] is the complement of nothing and so matches the line feed, while [] without the caret is
// among the errors below.
INSTANTIATE_TEST_SUITE_P(byte_sets, notation_test, ::testing::ValuesIn(byte_set_cases));
// A count applies to the element before it, its own repeat included: a?{2} is two optional a's,
// and "a" matches with one of them empty. A lower bound of zero is fine in a{0,2}, though a{0} is
// an error.
INSTANTIATE_TEST_SUITE_P(repetition_and_alternatives, notation_test,
                         ::testing::ValuesIn(repetition_cases));
// {pair} expands to two groups of x|y and so needs two bytes: "xy" matches and "x" does not. In
// {digit}{1,2} the first brace is a name and the second a count.
INSTANTIATE_TEST_SUITE_P(named_subpatterns, notation_test, ::testing::ValuesIn(subpattern_cases));

// Offsets count from zero in the pattern after C++ has read its escapes. They point at where the
// faulty construct begins, not where the parser gave up: "x(ab" reports 1, the parenthesis, and
// "[a-c-e]" reports 4, the second hyphen.
struct error_case {
    std::string_view pattern;
    std::string_view message;
};

std::ostream &operator<<(std::ostream &out, const error_case &c) {
    return out << "`" << c.pattern << "` should fail with \"" << c.message << "\"";
}

// A parameterized fixture has one parameter type, so error rows need a class apart from
// notation_test.
class syntax_error_test : public ::testing::TestWithParam<error_case> {};

TEST_P(syntax_error_test, names_the_offset_and_the_fault) {
    const error_case &c = GetParam();
    const checked<pattern_node> tree = parse_pattern(c.pattern, fixture_names());
    ASSERT_FALSE(tree);
    // The whole message is compared, so rewording one in the parser means changing its row here
    // too.
    EXPECT_EQ(tree.error, c.message);
}

// clang-format off
constexpr error_case error_cases[] = {
    {"x(ab", "offset 1: an opening parenthesis without a closing one"},
    {"ab)", "offset 2: a closing parenthesis without an opening one"},
    {"a{nope}", "offset 1: unknown sub-pattern {nope}"},
    {"a{Nope}", "offset 1: a brace must hold a sub-pattern name (a-z, _) or a count"},
    {"(a\\q)", "offset 2: bad escape: a backslash before \"q\" (0x71); it takes n, r, t, f, xHH "
               "or punctuation"},
    {"a\\", "offset 1: a backslash at the end of the pattern"},
    {"\\x4g", "offset 0: \\x needs two hexadecimal digits"},
    {"[abc", "offset 0: a byte set without its closing bracket"},
    {"a[]", "offset 1: an empty byte set matches nothing"},
    {"[z-a]", "offset 1: a range whose end is below its start"},
    {"[a-c-e]", "offset 4: a hyphen inside a byte set must come first or last"},
    {"*a", "offset 0: \"*\" with nothing to repeat"},
    {"a|+", "offset 2: \"+\" with nothing to repeat"},
    {"{2}", "offset 0: a count with nothing to repeat"},
    {"a{3,2}", "offset 1: a count's upper bound is below its lower"},
    {"a{0}", "offset 1: a count of zero repeats nothing"},
    {"a{256}", "offset 1: a count above 255"},
    {"a{2", "offset 1: a count needs digits and a closing brace"},
    {"a]", "offset 1: an unescaped \"]\""},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(faults, syntax_error_test, ::testing::ValuesIn(error_cases));

TEST(subpattern_list, may_use_only_earlier_names_and_each_name_once) {
    // b does exist, but after a, so the reference must fail as unknown. The message quotes the
    // sub-pattern's name and text, and its offset counts within that text.
    constexpr subpattern_definition forward[] = {{"a", "{b}"}, {"b", "x"}};
    const checked<named_patterns> used_early = parse_subpatterns(forward);
    ASSERT_FALSE(used_early);
    EXPECT_EQ(used_early.error, "sub-pattern {a} `{b}`, offset 0: unknown sub-pattern {b}");

    // Both definitions parse on their own; the repeated name is the sole fault, so the message has
    // no offset.
    constexpr subpattern_definition twice[] = {{"a", "x"}, {"a", "y"}};
    const checked<named_patterns> doubled = parse_subpatterns(twice);
    ASSERT_FALSE(doubled);
    EXPECT_EQ(doubled.error, "sub-pattern {a} is defined twice");
}

TEST(rule_list, error_names_the_rule_and_its_pattern) {
    // The first rule is valid, so parsing must get past it. The error has to carry the rule's own
    // number, 47, and not its position in the list.
    constexpr rule_definition rules[] = {{1, QS_IN(NORMAL), "."}, {47, QS_IN(NORMAL), "[uU]&\\q"}};
    const checked<std::vector<parsed_rule>> parsed = parse_rules(rules, fixture_subpatterns);
    ASSERT_FALSE(parsed);
    // rfind with position 0 tests for a prefix. The offset is 5 because [uU] takes bytes 0 to 3
    // and & is byte 4. The rest of the message is left to the error rows above.
    EXPECT_EQ(parsed.error.rfind("rule 47, pattern `[uU]&\\q`, offset 5: bad escape", 0), 0u)
        << parsed.error;
}

}  // namespace
}  // namespace quillscan::tablegen
