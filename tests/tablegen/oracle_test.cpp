// The tables the library is built with, and a fresh build of them, against the naive reference
// matcher at many random positions of random and real texts in all twelve conditions: the same
// token length and the same winning rule everywhere, or a subtle generator bug has slipped in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "byte_text.h"
#include "pattern_parser.h"
#include "reference_matcher.h"
#include "rule_tables.h"
#include "tablegen.h"
#include "test_rule_sets.h"

namespace quillscan::tablegen {
namespace {

using testing::longest_match;
using testing::longest_reference_text;
using testing::reference_match;

constexpr int random_texts_per_condition = 9000;  // 108,000 positions in all
constexpr int corpus_windows_per_condition = 1500;

// From the start state of the condition as the engine walks: a NUL in the data through its
// data class 1, and the end of the text ending the walk as the end marker would.
template <typename next_entry, typename accept_entry>
reference_match walk(int condition, std::string_view text, const std::uint8_t *byte_class,
                     next_entry next, accept_entry accept) {
    int state = start_row(condition);
    int length = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const int to = next(state, byte == 0 ? 1 : byte_class[byte]);
        if (to <= 0) break;
        state = to;
        ++length;
    }
    return {length, accept(state)};
}

reference_match walk_library_tables(int condition, std::string_view text) {
    return walk(
        condition, text, tables::yy_ec,
        [](int state, int column) { return static_cast<int>(tables::yy_nxt[state][column]); },
        [](int state) { return static_cast<int>(tables::yy_accept[state]); });
}

reference_match walk_built_tables(const rule_tables &built, int condition, std::string_view text) {
    return walk(
        condition, text, built.byte_class.data(),
        [&built](int state, int column) { return static_cast<int>(built.next(state, column)); },
        [&built](int state) { return static_cast<int>(built.accept[static_cast<size_t>(state)]); });
}

// Random texts that reach deep into the rules: bytes of every value, but mostly the bytes and
// words the patterns name, so that literals, tags, comments, escapes and references get built.
class random_texts {
  public:
    explicit random_texts(unsigned seed) : random_(seed) {}

    std::string next() {
        std::string text;
        const std::size_t length = 1 + pick(longest_reference_text);
        while (text.size() < length) {
            switch (pick(4)) {
                case 0:
                    text += static_cast<char>(pick(256));
                    break;
                case 1:
                    text += pieces_[pick(pieces_.size())];
                    break;
                default:
                    text += bytes_[pick(bytes_.size())];
            }
        }
        text.resize(length);
        return text;
    }

  private:
    // Plain modulo: the same texts with every standard library.
    std::size_t pick(std::size_t n) { return random_() % n; }

    std::mt19937 random_;
    const std::string bytes_ =
        std::string("'\"$\\-/*:;(){}?.,+=<>!@#^&|`%~[] \t\n\r\f\x01\x80\xff") + '\0' +
        "aeEuUxXbBnN_09f";
    const std::vector<std::string_view> pieces_ = {
        "''",    "'\n'",    "' --c\n'", "E'",     "b'",      "X'",      "N'",   "U&'",
        "U&\"",  "$$",      "$tag$",    "$1",     "--",      "/*",      "*/",   "\\'",
        "\\\\",  "\\u12ab", "\\x4f",    "\\777",  "UESCAPE", "uescape", ":'v'", ":\"v\"",
        ":{?v}", "::",      ":=",       "1.5e-3", "..",      "<=",      "!=",   "=>",
    };
};

std::vector<std::string> corpus_scripts() {
    std::vector<std::string> scripts;
    const char *dir = std::getenv("QUILLSCAN_CORPUS_DIR");
    if (dir == nullptr || !std::filesystem::is_directory(dir)) return scripts;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".sql") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        scripts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return scripts;
}

class oracle : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto parsed = parse_rules(testing::full_rule_set(), testing::named_subpatterns());
        ASSERT_TRUE(parsed) << parsed.error;
        rules_ = new std::vector<parsed_rule>(std::move(*parsed));
        const table_build build =
            build_rule_tables(testing::full_rule_set(), testing::named_subpatterns());
        ASSERT_TRUE(build.tables) << build.error;
        built_ = new rule_tables(*build.tables);
    }
    static void TearDownTestSuite() {
        delete rules_;
        delete built_;
    }

    // Both table sets against the reference at the start of text; a few failures are enough.
    void expect_agreement(int condition, std::string_view text, const char *source) {
        const reference_match expected = longest_match(*rules_, condition, text);
        const reference_match library = walk_library_tables(condition, text);
        const reference_match built = walk_built_tables(*built_, condition, text);
        ++positions_;
        if (library.length == expected.length && library.rule == expected.rule &&
            built.length == expected.length && built.rule == expected.rule)
            return;
        if (++failures_ > 10) return;
        ADD_FAILURE() << condition_names[condition] << " on " << source << " "
                      << described_bytes(text) << ": the reference matches " << expected.length
                      << " bytes by rule " << expected.rule << ", the library's tables "
                      << library.length << " by rule " << library.rule << ", a fresh build "
                      << built.length << " by rule " << built.rule;
    }

    static std::vector<parsed_rule> *rules_;
    static rule_tables *built_;
    long positions_ = 0;
    int failures_ = 0;
};

std::vector<parsed_rule> *oracle::rules_ = nullptr;
rule_tables *oracle::built_ = nullptr;

TEST_F(oracle, agrees_at_random_texts_in_every_condition) {
    random_texts texts(7);
    for (int k = 0; k < condition_count; ++k)
        for (int i = 0; i < random_texts_per_condition; ++i)
            expect_agreement(k, texts.next(), "random text");
    EXPECT_GE(positions_, 100000);
}

// Windows of real scripts at random offsets, each read in every condition: inside a dollar
// quote, a comment or a Unicode-escape follower as much as between tokens.
TEST_F(oracle, agrees_at_random_positions_of_real_scripts_in_every_condition) {
    const std::vector<std::string> scripts = corpus_scripts();
    if (scripts.empty()) GTEST_SKIP() << "no corpus: set QUILLSCAN_CORPUS_DIR";
    std::mt19937 random(11);
    for (int i = 0; i < corpus_windows_per_condition; ++i) {
        const std::string &script = scripts[random() % scripts.size()];
        const std::string_view window =
            std::string_view(script).substr(random() % script.size(), longest_reference_text);
        for (int k = 0; k < condition_count; ++k) expect_agreement(k, window, "a script at");
    }
    EXPECT_EQ(positions_, corpus_windows_per_condition * condition_count);
}

}  // namespace
}  // namespace quillscan::tablegen
