// Real scripts, fed line by line as a terminal feeds them: every file must end outside every
// construct, and split into the number of statements its README gives, with the lexer's options
// off and on (their hundreds of functions and transactions hold no SQL-standard body).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "common/corpus_counts.h"
#include "common/lexer_harness.h"
#include "conditions.h"

namespace quillscan {
namespace {

namespace fs = std::filesystem;
using testing::corpus_dir;
using testing::holds_a_statement;

struct split_result {
    long statements = 0;
    int final_condition = NORMAL;
    int final_paren_level = 0;
    int final_body_level = 0;
    continuation_kind last_cont = CONT_NONE;
};

split_result split_file(const fs::path &path, unsigned options) {
    std::ifstream in(path, std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testing::lexer lx;
    quill_scan_set_options(lx.ctx, options);
    split_result result;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        if (lx.query->len != 0) appendKXExpBufferChar(lx.query, '\n');
        lx.setup(std::string_view(script).substr(start, end - start));
        for (;;) {
            testing::scan_step step = lx.scan();
            result.last_cont = step.cont;
            if (step.outcome == OUTCOME_SEMICOLON) {
                if (holds_a_statement(step.text)) ++result.statements;
                lx.take();
                continue;
            }
            // A backslash command runs to the end of the line; the terminal reads it.
            break;
        }
        lx.finish();
        start = end + 1;
    }
    if (holds_a_statement(lx.text())) ++result.statements;
    result.final_condition = lx.ctx->saved_condition;
    result.final_paren_level = lx.ctx->paren_level;
    result.final_body_level = lx.ctx->body_level;
    return result;
}

TEST(Corpus, EveryScriptSplitsCompletelyIntoItsStatements) {
    const fs::path dir = corpus_dir();
    if (dir.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
    const std::map<std::string, long> &expected = testing::corpus_statement_counts();
    int files = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".sql") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        for (const unsigned options :
             {0u, unsigned{QUILL_SCAN_SQL_BODIES | QUILL_SCAN_KEEP_LINE_COMMENTS}}) {
            SCOPED_TRACE(::testing::Message() << name << " with options " << options);
            split_result r = split_file(entry.path(), options);
            EXPECT_EQ(r.final_condition, NORMAL);
            EXPECT_EQ(r.final_paren_level, 0);
            EXPECT_NE(r.last_cont, CONT_PARENTHESIS);
            EXPECT_EQ(r.final_body_level, 0);
            if (auto it = expected.find(name); it != expected.end()) {
                EXPECT_EQ(r.statements, it->second);
            }
        }
    }
    EXPECT_GE(files, 5);
}

}  // namespace
}  // namespace quillscan
