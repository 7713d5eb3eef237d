// The C library's memory functions for this module, in place of wasi-libc's: copies and fills
// are single bulk-memory instructions (the engine's own memmove), where the C library's
// portable versions move a word at a time; the lexer and the reader copy every byte they keep.
#include <cstddef>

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
