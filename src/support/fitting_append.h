// An append to a text buffer that has room for it, inline: the library's appends of a line or
// a run mostly fit, and then cost no call.
#pragma once

#include <cstddef>

#include "kxsupport/kxsupport.h"
#include "short_copy.h"

namespace kxsupport {

// Appends count bytes and the terminating NUL when they fit; false, with nothing done, when the
// buffer must grow first.
inline bool append_fitting(KXExpBuffer buffer, const char *bytes, std::size_t count) {
    const std::size_t len = buffer->len;
    if (len + count + 1 > buffer->maxlen) return false;
    char *at = buffer->data + len;
    copy_bytes(at, bytes, count);
    buffer->len = len + count;
    at[count] = '\0';
    return true;
}

}  // namespace kxsupport
