// Inputs built to find a cost that grows faster than the input: each has long runs where a
// match could be walked again and again (an operator run handed back byte by byte, a comment
// opener before a long operator run), many tokens of one byte, or lines of megabytes.
#include <cstdint>
#include <string>

#include "cases.h"

namespace quillscan::bench {

namespace {

constexpr size_t run = 2 << 20;  // bytes of each long run

std::string repeated(std::string_view piece, size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) text.append(piece);
    return text;
}

// Inside one dollar quote, thousands of delimiters that do not close it, some back to back.
std::string dollar_openers() {
    std::string text = "do $body$\n";
    for (int i = 0; text.size() < 2 * run; ++i) {
        text += "  $t" + std::to_string(i) + "$ x $u" + std::to_string(i % 7) +
                "$$v$$w$ $$ $ $1 $a$b$c$\n";
    }
    return text + "$body$;\n";
}

// A million comment openers on one line, each opening a deeper comment, then their closers.
std::string comment_openers() {
    return repeated("/*", run) + "\n" + repeated("*/", run) + "\nselect 1;\n";
}

// Empty comments back to back: every opener starts a match over the rest of the run.
std::string empty_comments() {
    return "select " + repeated("/**/", run) + " 1;\n";
}

std::string asterisks() {
    return "select 1 " + repeated("*", run) + " 2;\n/*" + repeated("*", run) + "/ select 3;\n";
}

// Runs of quotes: pairs inside one literal, and empty literals with blanks between.
std::string quotes() {
    return "select " + repeated("''", run) + ";\nselect " + repeated("'' ", run) + ";\nselect " +
           repeated("'''' ", run) + ";\n";
}

// Operator bytes: trailing signs are cut off one at a time, and a mixed run holds the
// starts of comments.
std::string operator_bytes() {
    std::string mixed;
    const char ops[] = "~!@#^&|`?+*/%<>=-";
    uint32_t x = 12345;
    while (mixed.size() < run) {
        x = x * 1103515245u + 12345u;
        mixed.push_back(ops[(x >> 16) % (sizeof ops - 1)]);
    }
    return "select 1 " + repeated("+", run) + " 2;\nselect 1 " + repeated("=-", run) +
           " 2;\nselect 1 " + repeated("@+", run) + " 2;\nselect 1 " + mixed + "\n 2; */;\n";
}

// Lines of megabytes: one long VALUES line, one long literal, one long word.
std::string long_lines() {
    return "insert into t values " + repeated("(1, 'a;b', 2.5, E'x\\'y'), ", run) +
           "(0);\nselect '" + repeated("text; with ' quotes'' and :colons ", run) + "';\nselect " +
           repeated("identifier_", run) + ";\n";
}

// NUL bytes inside literals and comments: each one is matched as data, within its token.
std::string nul_bytes() {
    std::string nuls = repeated(std::string_view("a\0", 2), run);
    return "select '" + nuls + "';\n/* " + nuls + " */ select $$" + nuls + "$$;\n";
}

}  // namespace

void register_adversarial_cases() {
    const struct {
        const char *name;
        std::string (*make)();
    } inputs[] = {
        {"dollar_openers", dollar_openers},
        {"comment_openers", comment_openers},
        {"empty_comments", empty_comments},
        {"asterisks", asterisks},
        {"quotes", quotes},
        {"operator_bytes", operator_bytes},
        {"long_lines", long_lines},
        {"nul_bytes", nul_bytes},
    };
    for (const auto &in : inputs) {
        std::string group = std::string("adversarial/") + in.name;
        auto input = std::make_shared<const script>(make_script(group, in.make()));
        register_lexer_case(group, "lexer", input);
        register_baselines(group, input);
    }
}

}  // namespace quillscan::bench
