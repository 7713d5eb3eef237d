// The twelve scanning conditions and the bit masks that rule lists use to say where a rule is
// active. Shared by the rule lists, their actions and the table generator; the numbers are what a
// scan context stores in saved_condition between runs of the matching loop.
#pragma once

#include <cstdint>

namespace quillscan {

enum scan_condition : int {
    NORMAL = 0,                 // between tokens of a statement
    IN_BIT_STRING = 1,          // inside B'...'
    IN_BLOCK_COMMENT = 2,       // inside /* ... */ at any nesting depth
    IN_QUOTED_IDENT = 3,        // inside "..."
    IN_HEX_STRING = 4,          // inside X'...'
    IN_ESCAPE_STRING = 5,       // inside E'...', or '...' when standard strings are off
    IN_STRING = 6,              // inside '...' when standard strings are on
    IN_DOLLAR_STRING = 7,       // inside $tag$ ... $tag$
    IN_UNICODE_IDENT = 8,       // inside U&"..."
    AFTER_UNICODE_IDENT = 9,    // after U&"...", where UESCAPE 'c' may follow
    IN_UNICODE_STRING = 10,     // inside U&'...'
    AFTER_UNICODE_STRING = 11,  // after U&'...', where UESCAPE 'c' may follow
};

inline constexpr int condition_count = 12;

// A rule's conditions are a bit set: QS_IN(IN_STRING) | QS_IN(IN_ESCAPE_STRING).
using condition_set = std::uint32_t;
#define QS_IN(condition) (::quillscan::condition_set{1} << (condition))

inline constexpr const char *condition_names[condition_count] = {
    "NORMAL",           "IN_BIT_STRING",       "IN_BLOCK_COMMENT",  "IN_QUOTED_IDENT",
    "IN_HEX_STRING",    "IN_ESCAPE_STRING",    "IN_STRING",         "IN_DOLLAR_STRING",
    "IN_UNICODE_IDENT", "AFTER_UNICODE_IDENT", "IN_UNICODE_STRING", "AFTER_UNICODE_STRING",
};

}  // namespace quillscan
