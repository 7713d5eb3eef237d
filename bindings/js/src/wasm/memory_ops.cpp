// The C library's memory functions for this module, in place of wasi-libc's: copies and fills
// are single bulk-memory instructions (the engine's own memmove), and memchr (the reader's
// line-feed search) compares sixteen bytes a step, where the C library's portable versions go
// a word at a time; the lexer and the reader copy and search every byte they keep.
#include <cstddef>
#include <cstdint>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#if defined(__wasm_bulk_memory__)
extern "C" {

void *memcpy(void *__restrict to, const void *__restrict from, size_t count) {
    __builtin_memcpy(to, from, count);
    return to;
}

void *memmove(void *to, const void *from, size_t count) {
    __builtin_memmove(to, from, count);
    return to;
}

void *memset(void *to, int value, size_t count) {
    __builtin_memset(to, value, count);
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
    for (; count >= 16; at += 16, count -= 16) {
        const uint32_t hits = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(at), wanted));
        if (hits != 0) return const_cast<unsigned char *>(at + __builtin_ctz(hits));
    }
    for (; count > 0; ++at, --count)
        if (*at == byte) return const_cast<unsigned char *>(at);
    return nullptr;
}
#endif
