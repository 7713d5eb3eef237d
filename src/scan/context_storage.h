// What quill_scan_create allocates: the context as callers see it, then what the scan layer
// keeps for itself from one line to the next, so that setting up a line allocates nothing once
// a line as long has been seen.
#pragma once

#include <cstddef>

#include "quillscan/quillscan_shared.h"
#include "reused_buffers.h"

namespace quillscan::scan {

// A finished line's scan text is kept for the next line only up to this size, so that one long
// line does not hold its memory until the context goes.
inline constexpr std::size_t largest_kept_scan_text = 64 * 1024;

// Spares exist only while no line is set up: set-up takes them or releases them.
struct context_storage {
    quill_scan_context context;   // first: a context pointer is a pointer to its storage
    std::size_t line_text_size;   // the size of the block that holds the line's scan text
    char *spare_text;             // a finished line's scan text block, or NULL
    std::size_t spare_size;       // its size in bytes
    source_buffer *spare_record;  // a finished line's engine buffer record, or NULL
    bool command_ended;           // the command lexer found the end of the current command
    int command_end_kind;         // a command_end, while command_ended
    void *command_in_progress;    // the command lexer's record of the call running, or NULL
    bool command_quote_open;      // the last argument read ended inside an open quote
    int checked_encoding;         // the encoding whose safety set-up looked up last
    bool checked_safe;            // whether that encoding needs no masking
    bool line_masked;             // the line's scan text holds masks: its bytes go out restored
};

inline context_storage *storage_of(quill_scan_context *ctx) {
    return reinterpret_cast<context_storage *>(ctx);
}

inline const context_storage *storage_of(const quill_scan_context *ctx) {
    return reinterpret_cast<const context_storage *>(ctx);
}

// Whether bytes of the current source's scan text go out as they stand: the encoding never
// masks, or they are the line's and nothing in it was masked.
inline bool scan_text_is_plain(const quill_scan_context *ctx) {
    return ctx->encoding_is_safe ||
           (ctx->current_scan_text == ctx->line_scan_text && !storage_of(ctx)->line_masked);
}

// Builds the line's scan text and engine buffer as quillscan_prepare_buffer does, in the spare
// text and record when there are, and makes the line the current source (source_text.cpp).
void prepare_line(quill_scan_context *ctx, const char *line, int length);

// Releases a finished line's scan text and record (source_text.cpp).
void release_line(quill_scan_context *ctx);

// Keeps the finished line's scan text and record as spares, or releases them when the text is
// too large to keep. Inline: a terminal finishes every line.
inline void keep_line_storage(quill_scan_context *ctx) {
    source_buffer *record = ctx->line_buffer;
    if (record == nullptr) return;
    context_storage *storage = storage_of(ctx);
    const std::size_t size = storage->line_text_size;
    if (size > largest_kept_scan_text) [[unlikely]]
        return release_line(ctx);
    engine::detach_buffer(record, ctx->engine);
    storage->spare_record = record;
    storage->spare_text = ctx->line_scan_text;
    storage->spare_size = size;
    ctx->line_buffer = nullptr;
    ctx->line_scan_text = nullptr;
}

// Releases the spares (at destruction).
void release_spares(quill_scan_context *ctx);

}  // namespace quillscan::scan
