// A script held in memory as a terminal would read it: its bytes, and the lines it is cut into
// at line feeds (each line without its line feed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillscan::bench {

struct script {
    std::string name;                     // how the benchmarks name the input
    std::string bytes;                    // the whole text, line feeds included
    std::vector<std::string_view> lines;  // views into bytes, one per line, without the line feed
};

// Cuts text into lines at line feeds; a last line without a line feed is a line too.
script make_script(std::string name, std::string text);

// Reads a file whole; an unreadable file is a fatal error (the run would measure nothing).
script load_script(const std::string &path);

}  // namespace quillscan::bench
