// Runs the built quillsplit as a child process: arguments, standard input, and what it writes
// and returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillsplit::testing {

struct tool_result {
    int status = -1;  // exit status, or -1 when the process did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs quillsplit with args, feeding stdin_text as its standard input (a regular file).
tool_result run_quillsplit(const std::vector<std::string> &args, std::string_view stdin_text = {});

// The same with standard output sent to a given file (such as /dev/full); out stays empty.
tool_result run_quillsplit_to(const std::vector<std::string> &args, std::string_view stdin_text,
                              const std::string &stdout_path);

// Starts quillsplit with the given standard input, output and error files and waits for it.
int run_quillsplit_with(const std::vector<std::string> &args, const std::string &stdin_path,
                        const std::string &stdout_path, const std::string &stderr_path);

// The whole file, or a test failure when it cannot be read.
std::string read_file(const std::string &path);

// A path in the fixture folder, or in examples/.
std::string fixture(const std::string &name);
std::string example(const std::string &name);

// A fresh path in the test's temporary folder, ending in name.
std::string temp_path(const std::string &name);

// A file with these bytes in the test's temporary folder; returns its path.
std::string write_temp_file(const std::string &name, std::string_view bytes);

// The lines of text, split at line feeds (a last line feed ends the last line).
std::vector<std::string> lines_of(const std::string &text);

}  // namespace quillsplit::testing
