// The corpus's own way of counting statements, shared by the tests that split it: the counts
// its README gives, and what makes a piece of text a statement.
#pragma once

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace quillscan::testing {

// The folder of real scripts, or an empty path when the build was told of none.
inline std::filesystem::path corpus_dir() {
    const char *dir = std::getenv("QUILLSCAN_CORPUS_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path();
}

// The statement counts the corpus README gives.
inline const std::map<std::string, long> &corpus_statement_counts() {
    static const std::map<std::string, long> counts = {
        {"pagila-schema.sql", 388}, {"pagila-inserts.sql", 46474},    {"chinook.sql", 59},
        {"ledgersmb.sql", 5540},    {"musicbrainz-admin.sql", 18756},
    };
    return counts;
}

// A statement counts when it holds more than blanks, comments and its semicolon. Leading
// blanks and line comments are dropped, so only block comments (which nest), and blanks and
// kept line comments after them, can stand before the first real byte.
inline bool holds_a_statement(const std::string &text) {
    size_t i = 0;
    for (;;) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (text.compare(i, 2, "--") == 0) {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
            continue;
        }
        if (text.compare(i, 2, "/*") != 0) break;
        int depth = 0;
        while (i < text.size()) {
            if (text.compare(i, 2, "/*") == 0) {
                ++depth;
                i += 2;
            } else if (text.compare(i, 2, "*/") == 0) {
                i += 2;
                if (--depth == 0) break;
            } else {
                ++i;
            }
        }
    }
    const std::string rest = text.substr(i);
    return !(rest.empty() || rest == ";");
}

}  // namespace quillscan::testing
