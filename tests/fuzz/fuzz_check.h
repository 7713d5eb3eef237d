// What the fuzz targets share: a check that stops the run with a message when an invariant
// breaks (libFuzzer then keeps the input), and printing of bytes that may not be text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quillscan::fuzz {

// Bytes as a C string literal would write them, cut after `limit` bytes.
inline std::string printable(std::string_view bytes, std::size_t limit = 200) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

[[noreturn]] inline void invariant_broken(const char *file, int line, const char *what,
                                          const std::string &detail) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n%s\n", file, line, what, detail.c_str());
    std::abort();
}

}  // namespace quillscan::fuzz

// Checked in every build type: the fuzzers run optimised, where assert would vanish.
#define FUZZ_CHECK(condition, detail)                                                      \
    do {                                                                                   \
        if (!(condition))                                                                  \
            ::quillscan::fuzz::invariant_broken(__FILE__, __LINE__, #condition, (detail)); \
    } while (0)
