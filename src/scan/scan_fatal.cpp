// The scan interface's one fatal path: states the lexer cannot reach through its own rules.
#include "scan_fatal.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace quillscan::scan {

void scan_fatal(const char *text) {
    std::fputs(text, stderr);
    std::exit(1);
}

void refuse_source_length(long long length) {
    char message[128];
    std::snprintf(message, sizeof message,
                  "quillscan: a source text of %lld bytes cannot be scanned (at most %d)\n", length,
                  INT_MAX - 2);
    scan_fatal(message);
}

}  // namespace quillscan::scan
