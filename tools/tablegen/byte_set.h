// A set of byte values, the unit that patterns, byte classes and automaton positions are made of.
#pragma once

#include <bitset>

namespace quillscan::tablegen {

inline constexpr int byte_values = 256;

using byte_set = std::bitset<byte_values>;

}  // namespace quillscan::tablegen
