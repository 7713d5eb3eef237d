// Scripts made mostly of long bodies, typed 60 to 100 bytes a line as people and dumps write
// them: rows with long text values, function bodies of 100 KB in dollar quotes, and long block
// comments. Here most bytes are inside a literal or comment, and a line's fixed cost (set-up,
// buffer switch, the engine's entry and exit, finish) weighs as much as its bytes.
#include <cstdint>
#include <string>

#include "cases.h"

namespace quillscan::bench {

namespace {

constexpr size_t total = 16 << 20;  // bytes of each script

// A line of prose between 60 and 100 bytes, different from line to line.
std::string prose_line(uint32_t &x) {
    static const char *words[] = {"the",   "value", "of",     "each", "row",  "is",  "kept",
                                  "until", "its",   "report", "runs", "with", "one", "more",
                                  "field", "and",   "a",      "note", "from", "the", "clerk"};
    x = x * 1103515245u + 12345u;
    const size_t length = 60 + (x >> 16) % 41;
    std::string line;
    while (line.size() < length) {
        x = x * 1103515245u + 12345u;
        line += words[(x >> 16) % (sizeof words / sizeof *words)];
        line += ' ';
    }
    line.resize(length);
    return line;
}

// INSERTs whose text value runs over some forty lines.
std::string dump_rows() {
    std::string text;
    uint32_t x = 7;
    for (int row = 1; text.size() < total; ++row) {
        text += "INSERT INTO notes (id, body) VALUES (" + std::to_string(row) + ", '";
        for (int line = 0; line < 40; ++line) text += prose_line(x) + "\n";
        text += "');\n";
    }
    return text;
}

// Functions whose bodies of about 100 KB stand in dollar quotes.
std::string function_bodies() {
    std::string text;
    uint32_t x = 11;
    for (int f = 1; text.size() < total; ++f) {
        text += "CREATE FUNCTION f" + std::to_string(f) + "() RETURNS void AS $body$\nBEGIN\n";
        for (size_t body = 0; body < 100 * 1024;) {
            std::string line = "    PERFORM " + prose_line(x) + ";\n";
            body += line.size();
            text += line;
        }
        text += "END;\n$body$ LANGUAGE plsql;\n";
    }
    return text;
}

// Block comments of a hundred lines before each short statement.
std::string block_comments() {
    std::string text;
    uint32_t x = 13;
    for (int n = 1; text.size() < total; ++n) {
        text += "/*\n";
        for (int line = 0; line < 100; ++line) text += " * " + prose_line(x) + "\n";
        text += " */\nSELECT " + std::to_string(n) + ";\n";
    }
    return text;
}

}  // namespace

void register_long_body_cases() {
    const struct {
        const char *name;
        std::string (*make)();
    } inputs[] = {
        {"dump_rows", dump_rows},
        {"function_bodies", function_bodies},
        {"block_comments", block_comments},
    };
    for (const auto &in : inputs) {
        std::string group = std::string("long_bodies/") + in.name;
        auto input = std::make_shared<const script>(make_script(group, in.make()));
        register_lexer_case(group, "lexer", input);
        register_baselines(group, input);
    }
}

}  // namespace quillscan::bench
