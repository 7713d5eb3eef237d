// A table row for the reader's behaviour tests: a small script and the items it gives.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "reader_harness.h"

namespace quillscan::testing {

struct script_case {
    const char *name;                   // the case, as the test is named
    std::string script;                 // s.sql
    std::vector<std::string> expected;  // its items, input ends left out
};

inline void PrintTo(const script_case &c, std::ostream *out) {
    *out << c.name;
}

inline std::string case_name(const ::testing::TestParamInfo<script_case> &info) {
    return info.param.name;
}

}  // namespace quillscan::testing
