// Drives the library over a script as a terminal does: offer each line whole (a line that one
// scan would copy whole goes in without a set-up), else set it up, scan until the line is used
// up, finish it, and take every statement from the query buffer as it ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kxsupport/kxsupport.h"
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

// One line as a terminal takes it; cont is what the last line left open, and then what this one
// leaves. took(query) sees each statement the line ends before the buffer is emptied for the
// next. Returns the bytes of those statements.
template <typename on_statement>
inline size_t take_line(quill_scan_context *ctx, KXExpBuffer query, std::string_view line,
                        int encoding, bool standard_strings, continuation_kind &cont,
                        on_statement took) {
    // A terminal keeps the line break of a statement that goes on.
    if (query->len != 0) appendKXExpBufferChar(query, '\n');
    // A line inside a body, a literal or a comment that one scan would copy whole goes in
    // without a set-up, as the script reader takes it.
    if (inside_construct(cont) &&
        quill_scan_append_whole_line(ctx, query, line.data(), static_cast<int>(line.size()),
                                     encoding, standard_strings, &cont))
        return 0;
    quill_scan_setup(ctx, line.data(), static_cast<int>(line.size()), encoding, standard_strings);
    size_t taken = 0;
    // A backslash command runs to the end of its line, where the command lexer would read it;
    // the rest of the line is left to that lexer.
    while (quill_scan(ctx, query, &cont) == OUTCOME_SEMICOLON) {
        taken += query->len;
        took(query);
        resetKXExpBuffer(query);
    }
    quill_scan_finish(ctx);
    return taken;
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
