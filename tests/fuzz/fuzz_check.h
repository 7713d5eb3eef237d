// What the fuzz targets share: a check that stops the run with a message when an invariant
// breaks (libFuzzer then keeps the input), printing of bytes that may not be text, and the
// split of an input into variable definitions and lines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

struct variable {
    std::string name;
    std::string value;  // may hold NUL bytes: the lexer reads a value up to its first NUL
};

// The input after its settings bytes, split at separator: the first `definitions` pieces are
// "name=value" definitions (one whose name holds a NUL is left out: the lexer's names are C
// strings), the rest are lines.
inline void split_input(std::string_view rest, char separator, int definitions,
                        std::vector<variable> &variables, std::vector<std::string_view> &lines) {
    std::vector<std::string_view> pieces;
    for (;;) {
        std::size_t end = rest.find(separator);
        pieces.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::size_t first_line = 0;
    for (; first_line < pieces.size() && static_cast<int>(first_line) < definitions; ++first_line) {
        std::string_view d = pieces[first_line];
        std::size_t eq = d.find('=');
        variable v{std::string(d.substr(0, eq)),
                   eq == std::string_view::npos ? "" : std::string(d.substr(eq + 1))};
        if (v.name.find('\0') == std::string::npos) variables.push_back(std::move(v));
    }
    lines.assign(pieces.begin() + static_cast<std::ptrdiff_t>(first_line), pieces.end());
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
