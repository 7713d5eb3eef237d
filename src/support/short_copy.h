// Copies of a few bytes without a call: a line's scan text and the runs appended to a query are
// often shorter than a call of memcpy is worth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kxsupport {

// Copies n bytes from source to target, which do not overlap. Up to 32 bytes are moved by two
// loads and two stores that overlap in the middle; all loads come before the stores.
inline void copy_bytes(char *target, const char *source, std::size_t n) {
    struct block16 {
        uint64_t low, high;
    };
    if (n > 32) {
        std::memcpy(target, source, n);
    } else if (n >= 16) {
        block16 head, tail;
        std::memcpy(&head, source, sizeof head);
        std::memcpy(&tail, source + n - 16, sizeof tail);
        std::memcpy(target, &head, sizeof head);
        std::memcpy(target + n - 16, &tail, sizeof tail);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, source, sizeof head);
        std::memcpy(&tail, source + n - 8, sizeof tail);
        std::memcpy(target, &head, sizeof head);
        std::memcpy(target + n - 8, &tail, sizeof tail);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, source, sizeof head);
        std::memcpy(&tail, source + n - 4, sizeof tail);
        std::memcpy(target, &head, sizeof head);
        std::memcpy(target + n - 4, &tail, sizeof tail);
    } else if (n > 0) {
        const char first = source[0], middle = source[n / 2], last = source[n - 1];
        target[0] = first;
        target[n / 2] = middle;
        target[n - 1] = last;
    }
}

}  // namespace kxsupport
