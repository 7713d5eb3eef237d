// A JavaScript string's UTF-16 code units, as Node copies them into the module's memory, turned
// into the UTF-8 bytes the reader reads: eight or sixteen units a step while they are ASCII, as
// SQL nearly always is. Node copies the units several times faster than TextEncoder encodes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#if defined(__wasm__)
#define QS_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#else
#define QS_EXPORT(name) extern "C"
#endif

// Writes the UTF-8 of count units at units (little-endian, two-byte aligned) to bytes, which has
// room for three bytes a unit; returns the bytes written. A surrogate without its other half
// becomes U+FFFD, as TextEncoder makes it. The caller cuts chunks between the halves of a pair.
// *ascii is cleared when any unit is not ASCII.
QS_EXPORT(qs_utf16_to_utf8)
size_t qs_utf16_to_utf8(const uint16_t *units, size_t count, unsigned char *bytes, int *ascii) {
    unsigned char *out = bytes;
    size_t k = 0;
    bool only_ascii = true;
    while (k < count) {
#if defined(__wasm_simd128__)
        const v128_t high_bits = wasm_i16x8_splat(static_cast<int16_t>(0xFF80));
        while (k + 16 <= count) {
            const v128_t a = wasm_v128_load(units + k);
            const v128_t b = wasm_v128_load(units + k + 8);
            if (wasm_v128_any_true(wasm_v128_and(wasm_v128_or(a, b), high_bits))) break;
            wasm_v128_store(out, wasm_u8x16_narrow_i16x8(a, b));
            out += 16;
            k += 16;
        }
#else
        while (k + 4 <= count) {
            uint64_t four;
            std::memcpy(&four, units + k, 8);
            if ((four & 0xFF80FF80FF80FF80u) != 0) break;
            for (int j = 0; j < 4; ++j) out[j] = static_cast<unsigned char>(four >> (16 * j));
            out += 4;
            k += 4;
        }
#endif
        // One unit at a time up to the next ASCII run (or the end).
        const size_t stop = count - k < 16 ? count : k + 16;
        for (; k < stop; ++k) {
            uint32_t c = units[k];
            if (c < 0x80) {
                *out++ = static_cast<unsigned char>(c);
                continue;
            }
            only_ascii = false;
            if (c < 0x800) {
                *out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
                *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                const bool pair = c <= 0xDBFF && k + 1 < count && units[k + 1] >= 0xDC00 &&
                                  units[k + 1] <= 0xDFFF;
                if (pair) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (units[++k] - 0xDC00);
                    *out++ = static_cast<unsigned char>(0xF0 | (c >> 18));
                    *out++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
                    *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
                    continue;
                }
                c = 0xFFFD;
            }
            *out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    if (!only_ascii) *ascii = 0;
    return static_cast<size_t>(out - bytes);
}
