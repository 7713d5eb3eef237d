// How the benchmark cases are registered: every input is a group, measured by the lexer and by
// the baselines on the same bytes, so that the report can set them side by side. Names are
// "<group>/<measure>", for example "corpus/chinook.sql/lexer".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script.h"
#include "terminal_driver.h"

namespace quillscan::bench {

using shared_script = std::shared_ptr<const script>;

// The lexer driven over the script as a terminal drives it (lexer_case.cpp).
void register_lexer_case(const std::string &group, const std::string &measure, shared_script input,
                         drive_options options = {});

// The copy floor and sqlite3_complete on the statements the lexer finds (baselines_bench.cpp).
void register_baselines(const std::string &group, shared_script input, drive_options options = {});

// The families of inputs, one file each.
void register_corpus_cases(const std::vector<std::string> &paths);  // corpus_bench.cpp
void register_variable_cases();                                     // variables_bench.cpp
void register_growth_cases();                                       // growth_bench.cpp
void register_adversarial_cases();                                  // adversarial_bench.cpp
void register_long_body_cases();                                    // long_bodies_bench.cpp

}  // namespace quillscan::bench
