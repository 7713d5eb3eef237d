// quillsplit: splits SQL scripts into statements exactly as an interactive SQL terminal runs
// them. Reads the files named (or standard input), writes text, JSON Lines or NUL-separated
// output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "diagnostics.h"
#include "options.h"
#include "output_writer.h"
#include "splitter.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_check_failed = 1;
constexpr int exit_error = 2;

int split_all(const quillsplit::options &opts) {
    using namespace quillsplit;
    // Large output blocks: the tool's own cost per statement stays a copy into this buffer.
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    std::unique_ptr<output_writer> writer = make_output_writer(opts.format, stdout);

    const split_status result = split_inputs(opts, *writer);
    int status = result == split_status::failed         ? exit_error
                 : result == split_status::check_failed ? exit_check_failed
                                                        : exit_ok;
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
