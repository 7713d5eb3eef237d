// Drives each script once through the library, as the benchmarks do, and nothing else: the
// program that run.sh counts instructions in under callgrind.
//   quillscan_drive [--sjis] FILE...
#include <cstdio>
#include <cstring>
#include <string>

#include "kxsupport/kxsupport.h"
#include "script.h"
#include "terminal_driver.h"

int main(int argc, char **argv) {
    quillscan::bench::drive_options options;
    size_t bytes = 0;
    size_t taken = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sjis") == 0) {
            options.encoding = CW_ENC_SJIS;
            continue;
        }
        quillscan::bench::script s = quillscan::bench::load_script(argv[i]);
        bytes += s.bytes.size();
        taken += quillscan::bench::drive(s, options);
    }
    std::printf("%zu bytes scanned, %zu bytes of statements taken\n", bytes, taken);
    return 0;
}
