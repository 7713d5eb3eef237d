// Drives the library over a script as a terminal does: offer each line whole (a line that one
// scan would copy whole goes in without a set-up), else set it up, scan until the line is used
// up, finish it, and take every statement from the query buffer as it ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quillscan/quillscan.h"
#include "script.h"

namespace quillscan::bench {

struct drive_options {
    int encoding = CW_ENC_UTF8;                       // the client encoding of every line
    bool standard_strings = true;                     // what a plain quote opens
    const quill_scan_callbacks *callbacks = nullptr;  // null: no variables
    void *callback_context = nullptr;                 // handed to lookup_variable
};

// What one drive found, for the baselines: the statements (each ends in a NUL, so that a C
// function can take them as they lie) and the lines after which a statement was taken.
struct drive_record {
    std::string statements;                // every statement, each followed by a NUL
    std::vector<size_t> statement_starts;  // offset of each statement in statements
    std::vector<bool> takes_statement;     // per line: a statement ended in it
};

// Whether what a line left open is a comment, a literal, a quoted identifier or a dollar quote:
// only then may the next line go in whole (quill_scan_append_whole_line).
inline bool inside_construct(continuation_kind cont) {
    return cont == CONT_COMMENT || cont == CONT_SINGLE_QUOTE || cont == CONT_DOUBLE_QUOTE ||
           cont == CONT_DOLLAR_QUOTE;
}

// Scans the whole script; returns the number of bytes of statements taken, so that the work
// cannot be optimised away. With a record, also notes what the baselines need.
// The query buffer is the caller's, kept as a terminal keeps its buffer for the whole session:
// a long statement grows it once, not on every run of a benchmark, whose speed would otherwise
// hang on how the allocator hands out megabytes after the cases before it. It is emptied first
// and left empty.
size_t drive(const script &s, const drive_options &options, KXExpBuffer query,
             drive_record *record = nullptr);

}  // namespace quillscan::bench
