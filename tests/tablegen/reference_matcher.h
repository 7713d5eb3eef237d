// A deliberately naive matcher, for tests only: it runs a pattern tree straight over a text with
// a set of offsets, no automaton and no byte classes, so the generated tables can be held to it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pattern_parser.h"

namespace quillscan::tablegen::testing {

inline constexpr std::size_t longest_reference_text = 63;  // offsets 0..63 fit one 64-bit set

// Bit i is set when the pattern matches the first i bytes of `text`.
std::uint64_t match_lengths(const pattern_node &pattern, std::string_view text);

bool matches_whole(const pattern_node &pattern, std::string_view text);

struct reference_match {
    int length;  // the longest prefix that some rule of the condition matches
    int rule;    // the lowest-numbered rule matching that prefix; 0 when none matches any
};

reference_match longest_match(std::span<const parsed_rule> rules, int condition,
                              std::string_view text);

}  // namespace quillscan::tablegen::testing
