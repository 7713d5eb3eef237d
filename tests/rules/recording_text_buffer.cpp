// Stands in for the support layer's text buffer in the token tests: the same behaviour, plus a
// record of each append. Defining every text-buffer function here keeps the library's own
// buffer out of the test binary; switching off the library's coalesced echoes makes every
// echoed token one append of its own.
#include "recording_text_buffer.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

std::map<KXExpBuffer, std::vector<std::string>> &records() {
    static std::map<KXExpBuffer, std::vector<std::string>> pieces;
    return pieces;
}

void put(KXExpBuffer buffer, const char *bytes, size_t count) {
    if (buffer->len + count + 1 > buffer->maxlen) {
        buffer->maxlen = (buffer->len + count + 1) * 2;
        buffer->data = static_cast<char *>(std::realloc(buffer->data, buffer->maxlen));
    }
    std::memcpy(buffer->data + buffer->len, bytes, count);
    buffer->len += count;
    buffer->data[buffer->len] = '\0';
    records()[buffer].emplace_back(bytes, count);
}

}  // namespace

// Takes the place of the library's weak default (note [coalesced echoes]).
namespace quillscan::rules {
extern const bool coalesce_echoes = false;
}

namespace quillscan::testing {

std::vector<std::string> appended_pieces(KXExpBuffer buffer) {
    return records()[buffer];
}

}  // namespace quillscan::testing

extern "C" {

void initKXExpBuffer(KXExpBuffer buffer) {
    buffer->maxlen = 16;
    buffer->data = static_cast<char *>(std::malloc(buffer->maxlen));
    buffer->len = 0;
    buffer->data[0] = '\0';
    records()[buffer].clear();
}

KXExpBuffer createKXExpBuffer(void) {
    auto *buffer = static_cast<KXExpBuffer>(std::malloc(sizeof(KXExpBufferData)));
    initKXExpBuffer(buffer);
    return buffer;
}

void termKXExpBuffer(KXExpBuffer buffer) {
    std::free(buffer->data);
    buffer->data = nullptr;
    buffer->len = buffer->maxlen = 0;
    records().erase(buffer);
}

void destroyKXExpBuffer(KXExpBuffer buffer) {
    termKXExpBuffer(buffer);
    std::free(buffer);
}

void resetKXExpBuffer(KXExpBuffer buffer) {
    buffer->len = 0;
    buffer->data[0] = '\0';
    records()[buffer].clear();
}

void appendKXExpBufferChar(KXExpBuffer buffer, char byte) {
    put(buffer, &byte, 1);
}

void appendBinaryKXExpBuffer(KXExpBuffer buffer, const char *bytes, size_t count) {
    if (count > 0) put(buffer, bytes, count);
}

void appendKXExpBufferStr(KXExpBuffer buffer, const char *text) {
    appendBinaryKXExpBuffer(buffer, text, std::strlen(text));
}

}  // extern "C"
