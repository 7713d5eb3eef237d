// The benchmark program: registers every family of cases, then hands over to Google Benchmark.
//   quillscan_bench [--corpus=DIR] [--script=FILE]... [benchmark flags]
// DIR's *.sql files and every FILE are measured as corpus scripts; the other families are
// generated in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cases.h"

namespace {

std::vector<std::string> sql_files_in(const std::string &dir) {
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".sql") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> scripts;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--corpus=", 9) == 0) {
            for (std::string &file : sql_files_in(argv[i] + 9)) scripts.push_back(file);
        } else if (std::strncmp(argv[i], "--script=", 9) == 0) {
            scripts.emplace_back(argv[i] + 9);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int rest_count = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_count, rest.data())) return 1;

    quillscan::bench::register_corpus_cases(scripts);
    quillscan::bench::register_variable_cases();
    quillscan::bench::register_growth_cases();
    quillscan::bench::register_adversarial_cases();
    quillscan::bench::register_long_body_cases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
