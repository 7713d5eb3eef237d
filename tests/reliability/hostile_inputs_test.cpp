// Inputs no script should hold but a lexer must survive: a line of tens of megabytes inside a
// literal, thousands of variables each expanding the next, a million-byte dollar tag, and every
// byte value in every condition and encoding. Each must come out whole, without a byte lost.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "conditions.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

const scan_step done{OUTCOME_INCOMPLETE, CONT_NONE, ""};

std::string repeated(const std::string &piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

TEST(HostileInputs, LineOfTensOfMegabytesInsideALiteral) {
    // Everything that would end a statement, start a command or a reference, were it outside.
    const std::string line = "select '" + repeated("a;b\\:c$$--/*\"\t", 24 << 20) + "' ;";
    lexer lx;
    const std::vector<scan_step> steps = lx.scan_line(line);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].outcome, OUTCOME_SEMICOLON);
    EXPECT_TRUE(steps[0].text == line) << "the statement lost or changed bytes";
    EXPECT_EQ(steps[1], done);
}

TEST(HostileInputs, LineOfTensOfMegabytesEndingInsideALiteralGoesOnInTheNext) {
    const std::string body = repeated("x;\\\\", 16 << 20);  // escaped backslashes
    lexer lx;
    const std::vector<scan_step> steps = lx.scan_lines({"E'" + body, body + "';"});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].outcome, OUTCOME_INCOMPLETE);
    EXPECT_EQ(steps[0].cont, CONT_SINGLE_QUOTE);
    EXPECT_EQ(steps[1].outcome, OUTCOME_SEMICOLON);
    EXPECT_TRUE(steps[1].text == "E'" + body + "\n" + body + "';");
    EXPECT_EQ(steps[2], done);
}

// Variables v0 .. v(n-1), each holding a byte and a reference to the next.
struct variable_chain {
    std::map<std::string, std::string> values;
    long lookups = 0;
    std::vector<std::string> warnings;

    static char *lookup(const char *name, substitution_quoting, void *context) {
        auto *chain = static_cast<variable_chain *>(context);
        ++chain->lookups;
        auto found = chain->values.find(name);
        return found == chain->values.end() ? nullptr : cw_strdup(found->second.c_str());
    }
    static void report(const char *, ...);
};

variable_chain *reporting_chain = nullptr;

void variable_chain::report(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    reporting_chain->warnings.emplace_back(text);
}

constexpr int chain_length = 5000;

variable_chain make_chain(const std::string &last_value) {
    variable_chain chain;
    for (int i = 0; i + 1 < chain_length; ++i)
        chain.values["v" + std::to_string(i)] = "x:v" + std::to_string(i + 1);
    chain.values["v" + std::to_string(chain_length - 1)] = last_value;
    return chain;
}

int stack_depth(const quill_scan_context *ctx) {
    int depth = 0;
    for (const expansion_entry *e = ctx->expansion_stack; e != nullptr; e = e->next) ++depth;
    return depth;
}

TEST(HostileInputs, ThousandsOfVariablesEachExpandingTheNext) {
    variable_chain chain = make_chain("end;");
    reporting_chain = &chain;
    const quill_scan_callbacks callbacks{variable_chain::lookup, variable_chain::report, nullptr};
    lexer lx(&callbacks);
    quill_scan_set_passthrough(lx.ctx, &chain);

    lx.setup("select :v0 ;");
    const scan_step first = lx.scan();
    // The semicolon sits in the innermost value: every variable is still being expanded.
    EXPECT_EQ(first.outcome, OUTCOME_SEMICOLON);
    EXPECT_TRUE(first.text == "select " + std::string(chain_length - 1, 'x') + "end;");
    EXPECT_EQ(stack_depth(lx.ctx), chain_length);
    lx.take();
    // The values unwind to the line, whose blank is dropped from the emptied buffer.
    EXPECT_EQ(lx.scan(), (scan_step{OUTCOME_SEMICOLON, CONT_NONE, ";"}));
    EXPECT_EQ(stack_depth(lx.ctx), 0);
    lx.take();
    EXPECT_EQ(lx.scan(), done);
    lx.finish();
    EXPECT_EQ(chain.lookups, chain_length);
    EXPECT_TRUE(chain.warnings.empty());
}

TEST(HostileInputs, ThousandsOfVariablesWhoseLastComesBackToTheFirst) {
    variable_chain chain = make_chain(":v0;");
    reporting_chain = &chain;
    const quill_scan_callbacks callbacks{variable_chain::lookup, variable_chain::report, nullptr};
    lexer lx(&callbacks);
    quill_scan_set_passthrough(lx.ctx, &chain);

    const std::vector<scan_step> steps = lx.scan_line("select :v0");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].outcome, OUTCOME_SEMICOLON);
    EXPECT_TRUE(steps[0].text == "select " + std::string(chain_length - 1, 'x') + ":v0;");
    EXPECT_EQ(steps[1], done);
    EXPECT_EQ(chain.lookups, chain_length + 1);  // the refused one is looked up too
    EXPECT_EQ(chain.warnings,
              std::vector<std::string>{"skipping recursive expansion of variable \"v0\"\n"});
}

TEST(HostileInputs, MillionByteDollarTag) {
    const std::string name(1000000, 't');
    const std::string tag = "$" + name + "$";
    // A foreign tag one byte short, and one with no closing dollar sign, inside the body.
    const std::string body = "a; \\c $" + name.substr(1) + "$ b $" + name + " c";
    lexer lx;
    const std::vector<scan_step> steps = lx.scan_lines({"select " + tag + body, body + tag + ";"});
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].outcome, OUTCOME_INCOMPLETE);
    EXPECT_EQ(steps[0].cont, CONT_DOLLAR_QUOTE);
    EXPECT_EQ(steps[1].outcome, OUTCOME_SEMICOLON);
    EXPECT_TRUE(steps[1].text == "select " + tag + body + "\n" + body + tag + ";");
    EXPECT_EQ(steps[2], done);
}

// Texts that put the lexer into each condition, for a following line to start in.
struct condition_entry {
    const char *text;
    int condition;
};
constexpr condition_entry condition_entries[] = {
    {"x", NORMAL},
    {"b'", IN_BIT_STRING},
    {"/*", IN_BLOCK_COMMENT},
    {"\"", IN_QUOTED_IDENT},
    {"x'", IN_HEX_STRING},
    {"e'", IN_ESCAPE_STRING},
    {"'", IN_STRING},
    {"$q$", IN_DOLLAR_STRING},
    {"u&\"", IN_UNICODE_IDENT},
    {"u&\"a\"", AFTER_UNICODE_IDENT},
    {"u&'", IN_UNICODE_STRING},
    {"u&'a'", AFTER_UNICODE_STRING},
};

bool in_order_within(const std::string &copied, const std::string &input) {
    std::size_t at = 0;
    for (char c : copied) {
        while (at < input.size() && input[at] != c) ++at;
        if (at++ >= input.size()) return false;
    }
    return true;
}

TEST(HostileInputs, EveryByteValueInEveryConditionAndEncoding) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    const std::string backwards(every_byte.rbegin(), every_byte.rend());
    const int unknown_encoding = 1000;

    for (int encoding = 0; encoding <= CW_ENC_COUNT; ++encoding) {
        for (bool standard_strings : {true, false}) {
            for (const condition_entry &entry : condition_entries) {
                if (entry.condition == IN_STRING && !standard_strings) continue;
                SCOPED_TRACE(std::string(entry.text) + " in encoding " + std::to_string(encoding) +
                             (standard_strings ? "" : ", E strings"));
                const int enc = encoding == CW_ENC_COUNT ? unknown_encoding : encoding;
                lexer lx;
                std::string copied;
                lx.scan_line(entry.text, enc, standard_strings);
                ASSERT_EQ(lx.ctx->saved_condition, entry.condition);
                const std::vector<std::string> lines = {every_byte, backwards, every_byte};
                for (const scan_step &step : lx.scan_lines(lines, enc, standard_strings)) {
                    ASSERT_LE(step.outcome, OUTCOME_LINE_END);
                    ASSERT_LE(step.cont, CONT_PARENTHESIS);
                    if (step.outcome == OUTCOME_SEMICOLON) copied += step.text;
                }
                copied += lx.text();
                // Nothing but FALSE for a defined-test is ever written that was not typed; the
                // lines hold no defined-test, so the copy keeps the input's order.
                EXPECT_TRUE(in_order_within(copied, std::string(entry.text) + "\n" + every_byte +
                                                        "\n" + backwards + "\n" + every_byte));
            }
        }
    }
}

}  // namespace
}  // namespace quillscan
