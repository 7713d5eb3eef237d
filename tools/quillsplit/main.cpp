// quillsplit: splits SQL scripts into statements exactly as an interactive SQL terminal does.
// Reads the files named (or standard input), writes text, JSON Lines or NUL-separated output.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "diagnostics.h"
#include "options.h"
#include "output_writer.h"
#include "splitter.h"
#include "variable_table.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_check_failed = 1;
constexpr int exit_error = 2;

int split_all(const quillsplit::options &opts) {
    using namespace quillsplit;
    variable_table variables;
    for (const variable_assignment &v : opts.variables) variables.set(v.name, v.value);

    // Large output blocks: the tool's own cost per statement stays a copy into this buffer.
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    std::unique_ptr<output_writer> writer = make_output_writer(opts.format, stdout);

    const split_settings settings{opts.encoding, opts.standard_strings, opts.check};
    std::vector<std::string> inputs = opts.inputs;
    if (inputs.empty()) inputs.emplace_back("-");

    int status = exit_ok;
    for (const std::string &input : inputs) {
        const bool from_stdin = input == "-";
        int fd = STDIN_FILENO;
        if (!from_stdin) {
            do {
                fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
            } while (fd < 0 && errno == EINTR);
            if (fd < 0) {
                report_error("cannot open " + input + ": " + std::strerror(errno));
                status = exit_error;
                break;
            }
        }
        const bool interactive = from_stdin && ::isatty(STDIN_FILENO) == 1;
        split_status result = split_input(fd, from_stdin ? "<stdin>" : input, interactive, settings,
                                          variables, *writer);
        if (!from_stdin) ::close(fd);
        if (result == split_status::failed) {
            status = exit_error;
            break;
        }
        if (result == split_status::check_failed) status = exit_check_failed;
    }
    // What was split before an error is written out in full.
    if (!writer->flush() && status != exit_error) {
        report_error(std::string("cannot write the output: ") + std::strerror(errno));
        status = exit_error;
    }
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    using namespace quillsplit;
    parse_result parsed = parse_command_line(argc, argv);
    if (!parsed.error.empty()) {
        report_error(parsed.error);
        return exit_error;
    }
    const options &opts = parsed.parsed;
    if (opts.help || opts.version) {
        std::fputs(opts.help ? help_text() : version_text(), stdout);
        return std::fflush(stdout) == 0 ? exit_ok : exit_error;
    }
    return split_all(opts);
}
