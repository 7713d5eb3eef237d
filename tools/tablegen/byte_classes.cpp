// Byte classes by partition refinement: start with one block of all bytes and let every collected
// set split each block into the bytes inside it and the bytes outside. What remains are the
// largest groups of bytes that no pattern can tell apart.
#include "byte_classes.h"

#include <algorithm>
#include <string>

namespace quillscan::tablegen {

namespace {

void collect(const pattern_node &node, std::vector<byte_set> &sets) {
    if (node.type == pattern_node::kind::bytes) sets.push_back(node.set);
    for (const pattern_node &child : node.children) collect(child, sets);
}

// Lower case first: most SQL is typed that way, and a message about [uU]&" then shows "u&".
int readability(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') return 0;
    if (byte >= '0' && byte <= '9') return 1;
    if (byte >= 'A' && byte <= 'Z') return 2;
    if (byte > ' ' && byte < 0x7f) return 3;
    if (byte == ' ') return 4;
    if (byte < 0x80) return 5;
    return 6;
}

bool more_readable(unsigned char a, unsigned char b) {
    return readability(a) != readability(b) ? readability(a) < readability(b) : a < b;
}

}  // namespace

byte_set byte_classes::members(int data_class) const {
    byte_set set;
    for (int b = 0; b < byte_values; ++b)
        if (class_of[b] == data_class) set.set(static_cast<std::size_t>(b));
    return set;
}

std::vector<int> byte_classes::readable_order() const {
    std::vector<int> order;
    for (int c = 1; c <= count; ++c) order.push_back(c);
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return more_readable(example[a], example[b]); });
    return order;
}

std::vector<byte_set> collect_byte_sets(std::span<const parsed_rule> rules) {
    std::vector<byte_set> sets;
    for (const parsed_rule &rule : rules) collect(rule.pattern, sets);
    return sets;
}

checked<byte_classes> partition_bytes(std::span<const byte_set> sets) {
    // block[b] names b's block; a split gives the inside part of each block a fresh name.
    std::array<int, byte_values> block{};
    int blocks = 1;
    for (const byte_set &set : sets) {
        std::vector<int> inside_name(static_cast<std::size_t>(blocks), -1);
        std::vector<bool> has_outside(static_cast<std::size_t>(blocks), false);
        for (int b = 0; b < byte_values; ++b)
            if (!set[static_cast<std::size_t>(b)]) has_outside[block[b]] = true;
        for (int b = 0; b < byte_values; ++b) {
            if (!set[static_cast<std::size_t>(b)] || !has_outside[block[b]]) continue;
            int &name = inside_name[block[b]];
            if (name < 0) name = blocks++;
            block[b] = name;
        }
    }
    if (blocks > largest_class_count)
        return checked<byte_classes>::refuse("the patterns tell " + std::to_string(blocks) +
                                             " byte classes apart; yy_ec holds " +
                                             std::to_string(largest_class_count) + " at most");

    // Renumber by lowest byte; walking the bytes upwards meets each block first at its lowest.
    byte_classes classes{};
    classes.example.assign(1, 0);
    std::vector<int> number_of_block(static_cast<std::size_t>(blocks), 0);
    for (int b = 0; b < byte_values; ++b) {
        int &number = number_of_block[block[b]];
        const auto byte = static_cast<unsigned char>(b);
        if (number == 0) {
            number = ++classes.count;
            classes.example.push_back(byte);
        } else if (more_readable(byte, classes.example[number])) {
            classes.example[number] = byte;
        }
        classes.class_of[b] = static_cast<std::uint8_t>(number);
    }
    return {std::move(classes), {}};
}

}  // namespace quillscan::tablegen
