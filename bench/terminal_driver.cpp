// The terminal's side of the scan interface, as the benchmarks exercise it.
#include "terminal_driver.h"

namespace quillscan::bench {

namespace {

constexpr quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};

// The start is noted before the append, so it is the statement's own offset: "a;" and then "b;"
// start at 0 and 3, the NUL counted.
void note_statement(drive_record *record, KXExpBuffer query) {
    record->statement_starts.push_back(record->statements.size());
    record->statements.append(query->data, query->len);
    record->statements.push_back('\0');
}

}  // namespace

// One context and one cont serve all the lines, so what a line leaves open carries into the next.
size_t drive(const script &s, const drive_options &options, KXExpBuffer query,
             drive_record *record) {
    quill_scan_context *ctx =
        quill_scan_create(options.callbacks != nullptr ? options.callbacks : &no_callbacks);
    quill_scan_set_passthrough(ctx, options.callback_context);
    resetKXExpBuffer(query);
    size_t taken = 0;
    continuation_kind cont = CONT_NONE;
    for (std::string_view line : s.lines) {
        // Set once however many statements the line ends, so takes_statement keeps one entry per
        // line and copy_floor can index it by line.
        bool took = false;
        taken += take_line(ctx, query, line, options.encoding, options.standard_strings, cont,
                           [record, &took](KXExpBuffer statement) {
                               if (record != nullptr) note_statement(record, statement);
                               took = true;
                           });
        if (record != nullptr) record->takes_statement.push_back(took);
    }
    // At the end of the input a terminal sends what is left.
    taken += query->len;
    // This rest adds no takes_statement entry; copy_floor counts its own rest after its loop.
    if (record != nullptr && query->len != 0) note_statement(record, query);
    resetKXExpBuffer(query);
    quill_scan_destroy(ctx);
    return taken;
}

}  // namespace quillscan::bench
