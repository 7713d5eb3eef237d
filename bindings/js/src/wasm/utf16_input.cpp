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

// Where a chunk's characters are not ASCII, in units and bytes from its start; untouched for a
// chunk of ASCII only. Byte offsets outside [first_byte, last_byte_end) then have UTF-16 indexes
// without counting (note [ASCII ends] in session.cpp).
struct non_ascii_span {
    int32_t ascii;           // cleared when any unit is not ASCII
    uint32_t first_unit;     // the first unit that is not ASCII
    uint32_t first_byte;     // its first byte
    uint32_t last_unit_end;  // one past the last unit that is not ASCII
    uint32_t last_byte_end;  // one past its last byte
};

// Writes the UTF-8 of count units at units (little-endian, two-byte aligned) to bytes, which has
// room for three bytes a unit; returns the bytes written. A surrogate without its other half
// becomes U+FFFD, as TextEncoder makes it. The caller cuts chunks between the halves of a pair.
QS_EXPORT(qs_utf16_to_utf8)
size_t qs_utf16_to_utf8(const uint16_t *units, size_t count, unsigned char *bytes,
                        non_ascii_span *span) {
    unsigned char *out = bytes;
    size_t k = 0;
    bool only_ascii = true;
    size_t last_unit_end = 0;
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
            if (only_ascii) {
                only_ascii = false;
                span->ascii = 0;
                span->first_unit = static_cast<uint32_t>(k);
                span->first_byte = static_cast<uint32_t>(out - bytes);
            }
            last_unit_end = k + 1;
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
                    last_unit_end = k + 1;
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
    const auto written = static_cast<size_t>(out - bytes);
    if (!only_ascii) {
        // Every unit after the last one that is not ASCII is a byte of its own.
        span->last_unit_end = static_cast<uint32_t>(last_unit_end);
        span->last_byte_end = static_cast<uint32_t>(written - (count - last_unit_end));
    }
    return written;
}
