// A table-driven line test: lines scanned one after another as a terminal does, and the steps
// (outcome, continuation, query buffer) that every scan call must give.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lexer_harness.h"

namespace quillscan::testing {

struct line_case {
    const char *name;
    std::vector<std::string> lines;
    std::vector<scan_step> expected;
    bool standard_strings = true;
    unsigned options = 0;  // QUILL_SCAN_* bits set before the first line
};

inline void PrintTo(const line_case &c, std::ostream *out) {
    *out << c.name;
}

inline std::string case_name(const ::testing::TestParamInfo<line_case> &info) {
    return info.param.name;
}

// Counts lookups, so a test can tell that a colon inside a construct referred to nothing.
struct counting_lookup {
    static inline int calls = 0;
    static char *lookup(const char *, substitution_quoting, void *) {
        ++calls;
        return nullptr;
    }
    static constexpr quill_scan_callbacks callbacks = {lookup, nullptr, nullptr};
};

inline void expect_lines(const line_case &c) {
    counting_lookup::calls = 0;
    lexer lx(&counting_lookup::callbacks);
    quill_scan_set_options(lx.ctx, c.options);
    EXPECT_EQ(lx.scan_lines(c.lines, CW_ENC_UTF8, c.standard_strings), c.expected);
    EXPECT_EQ(counting_lookup::calls, 0) << "a variable was looked up";
}

}  // namespace quillscan::testing
