// Runs a fuzz target as a plain test: every file named on the command line, or found in a
// folder named there, goes through LLVMFuzzerTestOneInput once. A broken invariant aborts, so
// the test fails on the input that showed it; the file name is printed before each run.
// scripts/fuzz_seeds.sh makes the seed folders from the tests' fixtures and the corpus.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run_one(const std::string &name, const std::string &bytes) {
    std::fprintf(stderr, "%s\n", name.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

std::size_t run_path(const fs::path &path) {
    if (!fs::is_directory(path)) {
        run_one(path.string(), read_file(path));
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto &entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path &file : files) run_one(file.string(), read_file(file));
    return files.size();
}

}  // namespace

int main(int argc, char **argv) {
    std::size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        if (!fs::exists(path)) {
            std::fprintf(stderr, "seed_runner: %s does not exist\n", argv[i]);
            return 1;
        }
        inputs += run_path(path);
    }
    std::printf("%zu inputs ran without a broken invariant\n", inputs);
    return inputs > 0 ? 0 : 1;
}
