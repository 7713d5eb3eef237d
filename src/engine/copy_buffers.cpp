// Buffers over copies: a byte range or a string is copied with the two end markers after it,
// and the buffer owns the copy.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine_fatal.h"
#include "quillscan/quillscan_engine.h"

using quillscan::engine::yy_fatal_error;

extern "C" source_buffer *quill_yy_scan_bytes(const char *start, int length, engine_state *engine) {
    if (length < 0) yy_fatal_error("bad length in yy_scan_bytes()");
    // length + 2 is formed as a size, so a length near INT_MAX cannot wrap.
    std::size_t size = static_cast<std::size_t>(length) + 2;
    auto *copy = static_cast<char *>(std::malloc(size));
    if (copy == nullptr) yy_fatal_error("out of dynamic memory in yy_scan_bytes()");
    if (length > 0) std::memcpy(copy, start, static_cast<std::size_t>(length));
    copy[size - 2] = '\0';
    copy[size - 1] = '\0';
    source_buffer *buffer = quill_yy_scan_buffer(copy, size, engine);
    if (buffer == nullptr) yy_fatal_error("bad buffer in yy_scan_bytes()");
    buffer->owns_bytes = 1;
    return buffer;
}

extern "C" source_buffer *quill_yy_scan_string(const char *string, engine_state *engine) {
    std::size_t length = std::strlen(string);
    // Taken as an int, a longer string would lose its tail without a word.
    if (length > static_cast<std::size_t>(INT_MAX)) yy_fatal_error("bad length in yy_scan_bytes()");
    return quill_yy_scan_bytes(string, static_cast<int>(length), engine);
}
