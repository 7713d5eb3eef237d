// Byte classes: the partition, its numbering, and the limit of 255 data classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_classes.h"
#include "pattern_parser.h"

namespace quillscan::tablegen {
namespace {

// Gives partition_bytes lists of byte sets and checks which bytes end up together and how the
// classes are numbered. Small helpers turn text into sets and read a class back as text, so
// expectations can be written as strings. One test takes its sets from parsed rules instead,
// through parse_rules and collect_byte_sets. Class numbers start at 1, and NUL's class comes first
// because it holds the lowest byte.
byte_set bytes_of(std::string_view text) {
    byte_set set;
    // A char of 0xff may be negative; without the cast it would become a huge index and set()
    // would throw.
    for (const char c : text) set.set(static_cast<unsigned char>(c));
    return set;
}

byte_set all_but(std::string_view text) {
    // The complement runs over the whole byte range, so NUL and 0xff are in it.
    return ~bytes_of(text);
}

std::string class_members(const byte_classes &classes, int data_class) {
    std::string members;
    const byte_set set = classes.members(data_class);
    // Ascending order makes the result sorted, whatever order the sets named the bytes in.
    for (int b = 0; b < byte_values; ++b)
        if (set[static_cast<std::size_t>(b)]) members += static_cast<char>(b);
    return members;
}

TEST(byte_classes, split_where_some_set_tells_bytes_apart_numbered_by_lowest_byte) {
    // The full stop separates the line feed; [a-c] and a separate a from b and c.
    const std::vector<byte_set> sets = {bytes_of("a"), bytes_of("abc"), all_but("\n")};
    const checked<byte_classes> classes = partition_bytes(sets);
    ASSERT_TRUE(classes) << classes.error;
    // The line feed is in none of the sets, a is in all three, b and c are in two, and the
    // remaining bytes are in the complement alone: four classes.
    EXPECT_EQ(classes->count, 4);
    EXPECT_EQ(classes->class_of[0], 1);
    EXPECT_EQ(classes->class_of[0xff], 1);
    EXPECT_EQ(class_members(*classes, 2), "\n");
    EXPECT_EQ(class_members(*classes, 3), "a");
    EXPECT_EQ(class_members(*classes, 4), "bc");

    // The same sets in another order must give the same numbers.
    const std::vector<byte_set> reversed(sets.rbegin(), sets.rend());
    const checked<byte_classes> again = partition_bytes(reversed);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->class_of, classes->class_of);
}

TEST(byte_classes, sets_come_from_literals_bracket_sets_and_subpatterns) {
    constexpr subpattern_definition subpatterns[] = {{"digit", "[0-9]"}};
    constexpr rule_definition rules[] = {{1, QS_IN(NORMAL), "{digit}+x"}};
    const auto parsed = parse_rules(rules, subpatterns);
    ASSERT_TRUE(parsed) << parsed.error;
    const checked<byte_classes> classes = partition_bytes(collect_byte_sets(*parsed));
    ASSERT_TRUE(classes);
    // The digits, x, and the rest. The + repeats and adds no set of its own.
    EXPECT_EQ(classes->count, 3);
    EXPECT_EQ(classes->class_of['0'], classes->class_of['9']);
    EXPECT_NE(classes->class_of['x'], classes->class_of['X']);  // letters stand for one case
    EXPECT_EQ(classes->class_of['X'], classes->class_of[0]);
}

TEST(byte_classes, example_byte_prefers_lower_case_then_digits_then_upper_case) {
    const std::vector<byte_set> sets = {bytes_of("uU"), bytes_of("7Q"), bytes_of("Z\x01")};
    const checked<byte_classes> classes = partition_bytes(sets);
    ASSERT_TRUE(classes);
    // The lowest byte would not do as an example: U (0x55) comes before u (0x75), and 0x01 before
    // Z.
    EXPECT_EQ(classes->example[classes->class_of['U']], 'u');
    EXPECT_EQ(classes->example[classes->class_of['Q']], '7');
    EXPECT_EQ(classes->example[classes->class_of['Z']], 'Z');
}

// yy_ec is 8 bits wide and 0 is the end-of-buffer column: 255 data classes fit, 256 do not.
TEST(byte_classes, at_most_255_classes) {
    std::vector<byte_set> sets;
    // Bytes 1 to 254 get a set each, while 0 and 0xff stay in none and share a class: 254 + 1 =
    // 255.
    for (int b = 1; b < 255; ++b) sets.push_back(bytes_of(std::string(1, static_cast<char>(b))));
    const checked<byte_classes> most = partition_bytes(sets);
    ASSERT_TRUE(most) << most.error;
    EXPECT_EQ(most->count, 255);
    EXPECT_EQ(most->class_of[0xff], 1);  // NUL's class mate

    // This parts 0xff from NUL and makes the 256th class.
    sets.push_back(bytes_of("\xff"));
    const checked<byte_classes> too_many = partition_bytes(sets);
    ASSERT_FALSE(too_many);
    EXPECT_EQ(too_many.error, "the patterns tell 256 byte classes apart; yy_ec holds 255 at most");
}

}  // namespace
}  // namespace quillscan::tablegen
