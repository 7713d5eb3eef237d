// The C library's memory functions for this module, in place of wasi-libc's: short copies and
// fills are a few loads and stores, copies of up to 256 bytes a loop of them, longer ones
// single bulk-memory instructions, and memchr
// (the reader's line-feed search) compares sixteen bytes a step, where the C library's
// portable versions go a word at a time. The lexer and the reader copy every byte they keep,
// most of it a token of a few bytes at a time, and an engine's bulk instruction has a fixed
// cost that a copy of a few bytes does not repay.
#include <cstddef>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#if defined(__wasm_bulk_memory__)
namespace {

// Up to 64 bytes: every load before any store, so overlapping blocks are copied right too.
// Fixed-size __builtin_memcpy calls are single loads and stores, never a call of memcpy. (An
// engine's bulk copy costs about as much as a 64-byte copy in loads and stores, whatever
// its length.)
inline bool copy_short(unsigned char *to, const unsigned char *from, size_t count) {
    if (count > 64) return false;
    if (count >= 16) {
#if defined(__wasm_simd128__)
        if (count > 32) {
            const v128_t first = wasm_v128_load(from);
            const v128_t second = wasm_v128_load(from + 16);
            const v128_t before_last = wasm_v128_load(from + count - 32);
            const v128_t last = wasm_v128_load(from + count - 16);
            wasm_v128_store(to, first);
            wasm_v128_store(to + 16, second);
            wasm_v128_store(to + count - 32, before_last);
            wasm_v128_store(to + count - 16, last);
            return true;
        }
        const v128_t head = wasm_v128_load(from);
        const v128_t tail = wasm_v128_load(from + count - 16);
        wasm_v128_store(to, head);
        wasm_v128_store(to + count - 16, tail);
        return true;
#else
        return false;
#endif
    }
    if (count >= 8) {
        uint64_t head;
        uint64_t tail;
        __builtin_memcpy(&head, from, 8);
        __builtin_memcpy(&tail, from + count - 8, 8);
        __builtin_memcpy(to, &head, 8);
        __builtin_memcpy(to + count - 8, &tail, 8);
    } else if (count >= 4) {
        uint32_t head;
        uint32_t tail;
        __builtin_memcpy(&head, from, 4);
        __builtin_memcpy(&tail, from + count - 4, 4);
        __builtin_memcpy(to, &head, 4);
        __builtin_memcpy(to + count - 4, &tail, 4);
    } else if (count > 0) {
        const unsigned char first = from[0];
        const unsigned char middle = from[count / 2];
        const unsigned char last = from[count - 1];
        to[0] = first;
        to[count / 2] = middle;
        to[count - 1] = last;
    }
    return true;
}

}  // namespace

extern "C" {

void *memcpy(void *__restrict to, const void *__restrict from, size_t count) {
    auto *out = static_cast<unsigned char *>(to);
    const auto *in = static_cast<const unsigned char *>(from);
    if (copy_short(out, in, count)) return to;
#if defined(__wasm_simd128__)
    // A line or a statement (up to 256 bytes) sixteen bytes a step: cheaper than the engine's
    // bulk copy, whose call costs more than such a loop.
    if (count <= 256) {
        for (size_t k = 0; k + 16 < count; k += 16)
            wasm_v128_store(out + k, wasm_v128_load(in + k));
        wasm_v128_store(out + count - 16, wasm_v128_load(in + count - 16));
        return to;
    }
#endif
    __builtin_memcpy(to, from, count);
    return to;
}

void *memmove(void *to, const void *from, size_t count) {
    if (!copy_short(static_cast<unsigned char *>(to), static_cast<const unsigned char *>(from),
                    count))
        __builtin_memmove(to, from, count);
    return to;
}

// no_builtin: the loop below must not become a call of memset itself.
__attribute__((no_builtin("memset"))) void *memset(void *to, int value, size_t count) {
    // Up to sixteen bytes in at most two stores each end (no loop, which the compiler would
    // make a call of memset again); up to 256 (records cleared for each item) sixteen bytes a
    // store.
    auto *at = static_cast<unsigned char *>(to);
    const auto byte = static_cast<unsigned char>(value);
#if defined(__wasm_simd128__)
    if (count > 16 && count <= 256) {
        const v128_t bytes = wasm_u8x16_splat(byte);
        for (size_t k = 0; k + 16 < count; k += 16) wasm_v128_store(at + k, bytes);
        wasm_v128_store(at + count - 16, bytes);
        return to;
    }
#endif
    if (count >= 8 && count <= 16) {
        const uint64_t word = byte * 0x0101010101010101u;
        __builtin_memcpy(at, &word, 8);
        __builtin_memcpy(at + count - 8, &word, 8);
    } else if (count >= 4 && count < 8) {
        const uint32_t word = byte * 0x01010101u;
        __builtin_memcpy(at, &word, 4);
        __builtin_memcpy(at + count - 4, &word, 4);
    } else if (count < 4) {
        if (count > 0) at[0] = at[count / 2] = at[count - 1] = byte;
    } else {
        __builtin_memset(to, value, count);
    }
    return to;
}
}
#endif

#if defined(__wasm_simd128__)
extern "C" void *memchr(const void *bytes, int value, size_t count) {
    const auto *at = static_cast<const unsigned char *>(bytes);
    const auto byte = static_cast<unsigned char>(value);
    // Whole blocks only: a load past the end could cross the end of memory.
    const v128_t wanted = wasm_i8x16_splat(static_cast<int8_t>(byte));
    // Sixty-four bytes at a glance while none is the one wanted: lines are mostly longer.
    for (; count >= 64; at += 64, count -= 64) {
        const v128_t any =
            wasm_v128_or(wasm_v128_or(wasm_i8x16_eq(wasm_v128_load(at), wanted),
                                      wasm_i8x16_eq(wasm_v128_load(at + 16), wanted)),
                         wasm_v128_or(wasm_i8x16_eq(wasm_v128_load(at + 32), wanted),
                                      wasm_i8x16_eq(wasm_v128_load(at + 48), wanted)));
        if (wasm_v128_any_true(any)) break;
    }
    for (; count >= 16; at += 16, count -= 16) {
        const uint32_t hits = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(at), wanted));
        if (hits != 0) return const_cast<unsigned char *>(at + __builtin_ctz(hits));
    }
    for (; count > 0; ++at, --count)
        if (*at == byte) return const_cast<unsigned char *>(at);
    return nullptr;
}
#endif
