// The scan interface's one fatal path.
#pragma once

namespace quillscan::scan {

// Writes text to standard error byte for byte, without formatting, and exits with status 1.
[[noreturn]] void scan_fatal(const char *text);

// Refuses a source whose length, plus its two end markers, does not fit a 32-bit int.
[[noreturn]] void refuse_source_length(long long length);

}  // namespace quillscan::scan
