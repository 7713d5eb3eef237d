// Scripts in memory: reading a file and cutting it into the lines a terminal would hand over.
#include "script.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quillscan::bench {

// Each search for a line feed starts just past the last one: "a\n\nb" gives "a", "" and "b", while
// "a\n" gives only "a", because start then equals the size and the loop ends.
script make_script(std::string name, std::string text) {
    script s{std::move(name), std::move(text), {}};
    // The views are cut from s.bytes because text has already been moved from.
    std::string_view all(s.bytes);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        s.lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return s;
}

script load_script(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "quillscan_bench: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t slash = path.find_last_of('/');
    return make_script(slash == std::string::npos ? path : path.substr(slash + 1), std::move(text));
}

}  // namespace quillscan::bench
