// Every script of the corpus splits without a message, and into the number of statements its
// README gives (a statement counts when it holds more than blanks and comments).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "common/corpus_counts.h"
#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

namespace fs = std::filesystem;

TEST(CorpusSplit, EveryScriptSplitsIntoTheStatementsItsReadmeCounts) {
    const fs::path dir = quillscan::testing::corpus_dir();
    if (dir.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no corpus";
    const std::map<std::string, long> &expected = quillscan::testing::corpus_statement_counts();
    int files = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".sql") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        tool_result r =
            run_quillsplit({"--check", "--no-includes", "--format", "nul", entry.path().string()});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        long statements = 0;
        size_t start = 0;
        while (start < r.out.size()) {
            size_t end = r.out.find('\0', start);
            if (end == std::string::npos) end = r.out.size();
            if (quillscan::testing::holds_a_statement(r.out.substr(start, end - start)))
                ++statements;
            start = end + 1;
        }
        if (auto it = expected.find(name); it != expected.end()) {
            EXPECT_EQ(statements, it->second) << name;
        }
    }
    EXPECT_GE(files, 5);
}

}  // namespace
}  // namespace quillsplit::testing
