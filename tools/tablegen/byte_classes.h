// Partitions the 256 byte values into classes: the columns of the next-state table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "byte_set.h"
#include "checked.h"
#include "pattern_parser.h"

namespace quillscan::tablegen {

// yy_ec is 8 bits wide and its value 0 is the end-of-buffer column, so 255 data classes at most.
inline constexpr int largest_class_count = 255;

struct byte_classes {
    std::array<std::uint8_t, byte_values> class_of;  // data class of each byte; NUL's is 1
    int count;                                       // the data classes are 1..count
    std::vector<unsigned char> example;  // [c]: most readable byte of class c; [0] unused

    byte_set members(int data_class) const;
    // The classes sorted by how readable their example is, so that a search that tries them in
    // this order finds, among the shortest byte paths, one that looks like typed SQL.
    std::vector<int> readable_order() const;
};

// Every byte set the patterns use: each literal byte, each bracket set, each full stop.
std::vector<byte_set> collect_byte_sets(std::span<const parsed_rule> rules);

// Two bytes share a class exactly when every set holds both or neither. Classes are numbered from
// 1 by their lowest byte, so NUL is always in class 1.
checked<byte_classes> partition_bytes(std::span<const byte_set> sets);

}  // namespace quillscan::tablegen
