// The growable text buffer: amortised doubling, always NUL-terminated, binary-safe.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fitting_append.h"
#include "kxsupport/kxsupport.h"
#include "support_fatal.h"

namespace {

constexpr size_t initial_capacity = 256;

// Makes room for `extra` more bytes plus the terminating NUL.
void reserve_more(KXExpBuffer buffer, size_t extra) {
    size_t needed = buffer->len + extra + 1;
    if (needed <= buffer->maxlen) return;
    if (needed < buffer->len) kxsupport::out_of_memory(SIZE_MAX);  // the sum wrapped around
    size_t capacity = buffer->maxlen > 0 ? buffer->maxlen : initial_capacity;
    while (capacity < needed) {
        capacity = capacity > SIZE_MAX / 2 ? needed : capacity * 2;
    }
    char *grown = static_cast<char *>(std::realloc(buffer->data, capacity));
    if (grown == nullptr) kxsupport::out_of_memory(capacity);
    buffer->data = grown;
    buffer->maxlen = capacity;
}

// An append that needs more room first, out of the way of the appends that fit.
[[gnu::noinline]] void append_growing(KXExpBuffer buffer, const char *bytes, size_t count) {
    reserve_more(buffer, count);
    std::memcpy(buffer->data + buffer->len, bytes, count);
    buffer->len += count;
    buffer->data[buffer->len] = '\0';
}

}  // namespace

extern "C" void initKXExpBuffer(KXExpBuffer buffer) {
    buffer->data = static_cast<char *>(cw_malloc(initial_capacity));
    buffer->maxlen = initial_capacity;
    buffer->len = 0;
    buffer->data[0] = '\0';
}

extern "C" KXExpBuffer createKXExpBuffer(void) {
    KXExpBuffer buffer = static_cast<KXExpBuffer>(cw_malloc(sizeof(KXExpBufferData)));
    initKXExpBuffer(buffer);
    return buffer;
}

extern "C" void termKXExpBuffer(KXExpBuffer buffer) {
    std::free(buffer->data);
    buffer->data = nullptr;
    buffer->len = 0;
    buffer->maxlen = 0;
}

extern "C" void destroyKXExpBuffer(KXExpBuffer buffer) {
    if (buffer == nullptr) return;
    termKXExpBuffer(buffer);
    std::free(buffer);
}

extern "C" void resetKXExpBuffer(KXExpBuffer buffer) {
    buffer->len = 0;
    if (buffer->data != nullptr) buffer->data[0] = '\0';
}

extern "C" void appendKXExpBufferChar(KXExpBuffer buffer, char byte) {
    const size_t len = buffer->len;
    if (len + 2 > buffer->maxlen) return append_growing(buffer, &byte, 1);
    buffer->data[len] = byte;
    buffer->data[len + 1] = '\0';
    buffer->len = len + 1;
}

// Most appends are short and fit: they are copied inline, with no call to save registers for.
extern "C" void appendBinaryKXExpBuffer(KXExpBuffer buffer, const char *bytes, size_t count) {
    if (count == 0) return;
    if (!kxsupport::append_fitting(buffer, bytes, count)) append_growing(buffer, bytes, count);
}

extern "C" void appendKXExpBufferStr(KXExpBuffer buffer, const char *text) {
    appendBinaryKXExpBuffer(buffer, text, std::strlen(text));
}
