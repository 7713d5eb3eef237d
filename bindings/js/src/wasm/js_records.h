// The records the export layer hands to JavaScript: one fixed-size record per item, read there
// through typed-array views of the module's memory, and the text arena the records point into.
// The layout is mirrored in src/api.js (note [record layout]); change both together.
#pragma once

#include <cstdint>

namespace quillscan_js {

// note [record layout]: doubles first so that every field is aligned in place; 88 bytes.
struct record {
    double start;        // byte offset of the item's first source byte in its input
    double end;          // one past its last source byte
    double slice_from;   // the text is the caller's string from this UTF-16 index; -1: not so
    double slice_to;     // ... to this one
    int32_t kind;        // record_kind
    int32_t first_line;  // 1-based; a command's and a diagnostic's line
    int32_t last_line;   // where it ended
    int32_t flags;       // record_flag bits
    uint32_t text;       // arena offset of the text (statement, command as typed, rows, message)
    uint32_t length;     // its bytes
    int32_t sent_by;     // arena offset of a NUL-terminated sending command's name; -1: none,
                         // SENT_BY_SEMICOLON: ";"
    int32_t name;        // arena offset of a command's NUL-terminated name; -1: not a command
    uint32_t args;       // arena offset of arg_count (offset, length) pairs of uint32
    uint32_t arg_count;  // a command's arguments
    int32_t open;        // continuation_kind the input ended inside (statements)
    int32_t severity;    // script_severity (diagnostics)
    int32_t encoding;    // the client encoding the reader was in when it yielded the item
    int32_t unused;      // keeps the size a multiple of eight
};
static_assert(sizeof(record) == 88);

enum record_kind : int32_t {
    KIND_STATEMENT = 0,  // a statement as the terminal sends it
    KIND_COMMAND = 1,    // a backslash command
    KIND_DATA = 2,       // the rows of a COPY ... FROM STDIN block, each with its line feed
    KIND_DIAGNOSTIC = 3  // a warning or error about a place in the script
};

// Most statements are sent by a semicolon, which then needs no text of its own.
constexpr int32_t SENT_BY_SEMICOLON = -2;

enum record_flag : int32_t {
    FLAG_TERMINATED = 1,    // statement: sent; data: ended by its end line
    FLAG_DATA_FOLLOWS = 2,  // statement or command: a data block comes next
    FLAG_CONTINUED = 4,     // data: the block goes on in the next record
};

}  // namespace quillscan_js
