// A dollar quote's body, which only its opening delimiter closes (note [copied runs] in the
// generator): its runs go on up to the first place where that delimiter stands.
#pragma once

#include <cstring>

#include "dollar_identifier_actions.h"
#include "stop_scan.h"
#include "stop_set.h"

namespace quillscan::fast_path {

// Whether the delimiter tag of a body with stop set set can be searched for by its first two
// bytes: the body is one that only its delimiter closes, the delimiter has two bytes, and it
// begins at a stop byte, as it does when the opener matched it.
inline bool searchable(const stop_set &set, const char *tag) {
    return set.closed_by_tag && tag != nullptr && tag[0] != '\0' && tag[1] != '\0' &&
           set.walked[static_cast<unsigned char>(tag[0])];
}

// The first place in [from, end) where the delimiter that closes the body stands, or end; from
// is a token start, floor the start of the text. Places are looked at only where the delimiter's
// first two bytes stand, and compared as the delimiter's action compares them. No delimiter
// begins at the last byte, so the pair search, which looks at the byte after each place, stops
// there and reads nothing from end on: the text may be a caller's, with no end marker.
inline const char *closing_delimiter(const quill_scan_context *ctx, const char *from,
                                     const char *end, const char *floor) {
    const char *tag = ctx->dollar_tag;
    const auto length = static_cast<int>(std::strlen(tag));
    if (end - from < 2) return end;
    const char *last = end - 1;
    for (;;) {
        from = find_pair(from, last, floor, tag[0], tag[1]);
        if (from == last) return end;
        if (end - from >= length && rules::closes_dollar_quote(ctx, from, length)) return from;
        ++from;
    }
}

}  // namespace quillscan::fast_path
