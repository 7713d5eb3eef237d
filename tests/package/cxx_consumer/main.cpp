// A C++17 program built against the installed package through find_package alone: the wrapper's
// split over a short script, with a variable, checked against what the lexer must produce.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "quillscan/scanner.hpp"

int main() {
    quill::options opts;
    opts.lookup = [](std::string_view name, quill::quoting) -> std::optional<std::string> {
        if (name == "table") return "t";
        return std::nullopt;
    };
    const std::vector<quill::statement> expected = {
        {"select 1;", 1, 1, quill::continuation::none},
        {"insert into t\nvalues ('a;b');", 3, 4, quill::continuation::none},
        {"select $$ ; $$", 5, 5, quill::continuation::statement},
    };
    const std::vector<quill::statement> got = quill::split(
        "select 1;\n\\echo x\ninsert into :table\nvalues ('a;b');\nselect $$ ; $$", opts);
    if (got != expected) {
        for (const quill::statement &s : got)
            std::fprintf(stderr, "cxx consumer: lines %zu-%zu: %s\n", s.first_line, s.last_line,
                         s.text.c_str());
        return 1;
    }
    std::puts("cxx consumer: ok");
    return 0;
}
