// Copies of a few bytes without a call: a line's scan text and the runs appended to a query are
// often shorter than a call of memcpy is worth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kxsupport {

// Copies n bytes, sizeof(Piece) <= n <= 2 * sizeof(Piece), as a head and a tail piece that
// overlap in the middle; both loads come before the stores.
template <typename Piece>
inline void copy_head_and_tail(char *target, const char *source, std::size_t n) {
    Piece head, tail;
    std::memcpy(&head, source, sizeof head);
    std::memcpy(&tail, source + n - sizeof tail, sizeof tail);
    std::memcpy(target, &head, sizeof head);
    std::memcpy(target + n - sizeof tail, &tail, sizeof tail);
}

// Copies n bytes from source to target, which do not overlap; up to 32 bytes inline.
inline void copy_bytes(char *target, const char *source, std::size_t n) {
    struct block16 {
        uint64_t low, high;
    };
    if (n > 32) {
        std::memcpy(target, source, n);
    } else if (n >= 16) {
        copy_head_and_tail<block16>(target, source, n);
    } else if (n >= 8) {
        copy_head_and_tail<uint64_t>(target, source, n);
    } else if (n >= 4) {
        copy_head_and_tail<uint32_t>(target, source, n);
    } else if (n > 0) {
        const char first = source[0], middle = source[n / 2], last = source[n - 1];
        target[0] = first;
        target[n / 2] = middle;
        target[n - 1] = last;
    }
}

}  // namespace kxsupport
