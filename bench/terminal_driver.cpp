// The terminal's side of the scan interface, as the benchmarks exercise it.
#include "terminal_driver.h"

#include "kxsupport/kxsupport.h"

namespace quillscan::bench {

namespace {

constexpr quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};

void note_statement(drive_record *record, KXExpBuffer query) {
    record->statement_starts.push_back(record->statements.size());
    record->statements.append(query->data, query->len);
    record->statements.push_back('\0');
}

}  // namespace

size_t drive(const script &s, const drive_options &options, KXExpBuffer query,
             drive_record *record) {
    quill_scan_context *ctx =
        quill_scan_create(options.callbacks != nullptr ? options.callbacks : &no_callbacks);
    quill_scan_set_passthrough(ctx, options.callback_context);
    resetKXExpBuffer(query);
    size_t taken = 0;
    continuation_kind cont = CONT_NONE;
    for (std::string_view line : s.lines) {
        // A terminal keeps the line break of a statement that goes on.
        if (query->len != 0) appendKXExpBufferChar(query, '\n');
        // A line inside a body, a literal or a comment that one scan would copy whole goes in
        // without a set-up, as the script reader takes it.
        if (inside_construct(cont) &&
            quill_scan_append_whole_line(ctx, query, line.data(), static_cast<int>(line.size()),
                                         options.encoding, options.standard_strings, &cont)) {
            if (record != nullptr) record->takes_statement.push_back(false);
            continue;
        }
        quill_scan_setup(ctx, line.data(), static_cast<int>(line.size()), options.encoding,
                         options.standard_strings);
        bool took = false;
        // A backslash command runs to the end of its line, where the command lexer would read
        // it; the rest of the line is left to that lexer.
        while (quill_scan(ctx, query, &cont) == OUTCOME_SEMICOLON) {
            taken += query->len;
            if (record != nullptr) note_statement(record, query);
            took = true;
            resetKXExpBuffer(query);
        }
        quill_scan_finish(ctx);
        if (record != nullptr) record->takes_statement.push_back(took);
    }
    // At the end of the input a terminal sends what is left.
    taken += query->len;
    if (record != nullptr && query->len != 0) note_statement(record, query);
    resetKXExpBuffer(query);
    quill_scan_destroy(ctx);
    return taken;
}

}  // namespace quillscan::bench
