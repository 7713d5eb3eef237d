// Drives each script once through the library, as the benchmarks do, and nothing else: the
// program that run.sh counts instructions in under callgrind, and, with --stream, the library
// alone as a whole process beside quillsplit: the file read in blocks and cut into lines, each
// scanned with the options the script reader uses, so memory stays flat as quillsplit's must.
//   quillscan_drive [--sjis] [--stream] FILE...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "script.h"
#include "terminal_driver.h"

namespace {

constexpr quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};

size_t stream_file(const char *path, int encoding) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) {
        std::perror(path);
        std::exit(2);
    }
    quill_scan_context *ctx = quill_scan_create(&no_callbacks);
    quill_scan_set_options(ctx, QUILL_SCAN_SQL_BODIES | QUILL_SCAN_KEEP_LINE_COMMENTS);
    KXExpBuffer query = createKXExpBuffer();
    continuation_kind cont = CONT_NONE;
    const auto take_line = [&](std::string_view line) {
        return quillscan::bench::take_line(ctx, query, line, encoding, true, cont,
                                           [](KXExpBuffer) {});
    };
    std::vector<char> block(256 * 1024);
    size_t kept = 0;  // bytes of a line that crossed the end of the last block
    size_t taken = 0;
    for (;;) {
        if (kept == block.size()) block.resize(block.size() * 2);
        const ssize_t got = ::read(fd, block.data() + kept, block.size() - kept);
        if (got < 0) {
            std::perror(path);
            std::exit(2);
        }
        const size_t end = kept + static_cast<size_t>(got);
        size_t start = 0;
        for (;;) {
            const void *lf = std::memchr(block.data() + start, '\n', end - start);
            if (lf == nullptr) break;
            const size_t stop = static_cast<size_t>(static_cast<const char *>(lf) - block.data());
            taken += take_line(std::string_view(block.data() + start, stop - start));
            start = stop + 1;
        }
        if (got == 0) {
            if (start < end)
                taken += take_line(std::string_view(block.data() + start, end - start));
            break;
        }
        std::memmove(block.data(), block.data() + start, end - start);
        kept = end - start;
    }
    taken += query->len;
    destroyKXExpBuffer(query);
    quill_scan_destroy(ctx);
    ::close(fd);
    return taken;
}

}  // namespace

int main(int argc, char **argv) {
    quillscan::bench::drive_options options;
    bool stream = false;
    size_t bytes = 0;
    size_t taken = 0;
    KXExpBuffer query = createKXExpBuffer();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sjis") == 0) {
            options.encoding = CW_ENC_SJIS;
            continue;
        }
        if (std::strcmp(argv[i], "--stream") == 0) {
            stream = true;
            continue;
        }
        if (stream) {
            taken += stream_file(argv[i], options.encoding);
            continue;
        }
        quillscan::bench::script s = quillscan::bench::load_script(argv[i]);
        bytes += s.bytes.size();
        taken += quillscan::bench::drive(s, options, query);
    }
    destroyKXExpBuffer(query);
    std::printf("%zu bytes scanned, %zu bytes of statements taken\n", bytes, taken);
    return 0;
}
