// The child process is started with posix_spawn; its standard input comes from a file and its
// output goes to files, so no pipe can fill up and block either side.
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

// Starts the built binary with its three standard streams tied to files, waits for it and hands
// back what it wrote. The run functions are layered: run_quillsplit adds an output file to
// run_quillsplit_to, which adds input and error files to run_quillsplit_with, where the process is
// spawned. Each layer reads and removes only the files it made. The child inherits the test's
// environment through this variable.
extern char **environ;

namespace quillsplit::testing {

std::string temp_path(const std::string &name) {
    // The process id keeps parallel test processes apart and the counter keeps calls within one
    // process apart, so the same name can be asked for repeatedly. Only a path is made, no file.
    static int counter = 0;
    return ::testing::TempDir() + "quillsplit_" + std::to_string(::getpid()) + "_" +
           std::to_string(++counter) + "_" + name;
}

std::string write_temp_file(const std::string &name, std::string_view bytes) {
    std::string path = temp_path(name);
    // Binary mode keeps carriage returns and zero bytes as given; the stream closes on return,
    // before a caller can pass the path on.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
    return path;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string fixture(const std::string &name) {
    return std::string(QUILLSPLIT_FIXTURES) + "/" + name;
}

std::string example(const std::string &name) {
    return std::string(QUILLSPLIT_EXAMPLES) + "/" + name;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines are kept but a final line feed adds none: "a\n\nb\n" gives a, an empty line and
    // b, and empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int run_quillsplit_with(const std::vector<std::string> &args, const std::string &stdin_path,
                        const std::string &stdout_path, const std::string &stderr_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv_storage = {QUILLSPLIT_BINARY};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers refer into argv_storage, so it must be complete before this loop and outlive
    // the spawn; growing it later would leave them dangling. The null added next ends the list.
    for (std::string &arg : argv_storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The result is an error number, not -1 with errno set, hence the comparison with 0.
    int spawned = posix_spawn(&pid, QUILLSPLIT_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot start " << QUILLSPLIT_BINARY;
    if (spawned != 0) return -1;
    int wait_status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status and gives -1, so a crash cannot pass for an
    // expected status.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

tool_result run_quillsplit_to(const std::vector<std::string> &args, std::string_view stdin_text,
                              const std::string &stdout_path) {
    const std::string in_path = write_temp_file("stdin", stdin_text);
    const std::string err_path = temp_path("stderr");
    tool_result result;
    result.status = run_quillsplit_with(args, in_path, stdout_path, err_path);
    // Read only after the child has ended, when its output is complete.
    result.err = read_file(err_path);
    ::unlink(in_path.c_str());
    ::unlink(err_path.c_str());
    return result;
}

tool_result run_quillsplit(const std::vector<std::string> &args, std::string_view stdin_text) {
    const std::string out_path = temp_path("stdout");
    tool_result result = run_quillsplit_to(args, stdin_text, out_path);
    result.out = read_file(out_path);
    ::unlink(out_path.c_str());
    return result;
}

}  // namespace quillsplit::testing
