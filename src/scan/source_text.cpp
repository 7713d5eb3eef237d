// Source texts: the masked scan copy the engine reads, and copying token text back out with
// the real bytes restored from the original.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "context_storage.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_shared.h"
#include "reused_buffers.h"
#include "scan_fatal.h"
#include "short_copy.h"
#include "statement_start.h"

namespace {

constexpr unsigned char mask_byte = 0xFF;

// The first position from i on that holds a byte from 0x80 up, or length. Every client
// encoding is a superset of ASCII, so a byte below 0x80 that begins a character is the whole
// character: such runs need no mask and no call of KXmblen, and are passed eight at a time.
int next_high_byte(const char *copy, int i, int length) {
    constexpr uint64_t high_bits = 0x8080808080808080u;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, copy + i, sizeof word);
        if ((word & high_bits) != 0) break;
    }
    while (i < length && static_cast<unsigned char>(copy[i]) < 0x80) ++i;
    return i;
}

// Replaces every continuation byte of a multibyte character with the mask byte, so that no
// rule can take a trail byte for a quote, backslash or semicolon. KXmblen runs on the copy,
// which ends in two NULs: an encoding that looks at the byte after a lead byte (GB18030)
// finds a NUL there at the end of the text instead of reading past the caller's bytes.
// Returns whether it masked any byte.
bool mask_continuation_bytes(char *copy, int length, int encoding) {
    bool masked = false;
    for (int i = next_high_byte(copy, 0, length); i < length; i = next_high_byte(copy, i, length)) {
        int character_length = KXmblen(copy + i, encoding);
        ++i;
        for (int k = 1; k < character_length && i < length; ++k) {
            copy[i++] = static_cast<char>(mask_byte);
            masked = true;
        }
    }
    return masked;
}

// The scan text of length bytes at text in copy, which holds length + 2 bytes; whether it holds
// masks.
[[gnu::always_inline]] inline bool fill_scan_text(const quill_scan_context *ctx, char *copy,
                                                  const char *text, int length) {
    copy[length] = '\0';
    copy[length + 1] = '\0';
    kxsupport::copy_bytes(copy, text, static_cast<size_t>(length));
    return !ctx->encoding_is_safe && mask_continuation_bytes(copy, length, ctx->encoding);
}

}  // namespace

extern "C" source_buffer *quillscan_prepare_buffer(quill_scan_context *ctx, const char *text,
                                                   int length, char **scan_text) {
    // The scan text holds length + 2 bytes in a 32-bit int; anything larger would wrap.
    if (length < 0 || length > INT_MAX - 2) quillscan::scan::refuse_source_length(length);
    char *copy = static_cast<char *>(cw_malloc(static_cast<size_t>(length) + 2));
    *scan_text = copy;
    fill_scan_text(ctx, copy, text, length);
    return quill_yy_scan_buffer(copy, static_cast<size_t>(length) + 2, ctx->engine);
}

namespace quillscan::scan {

namespace {

// Set-up without fitting spares: the line gets a new text and record.
[[gnu::noinline]] void prepare_new_line(quill_scan_context *ctx, const char *line, int length) {
    release_spares(ctx);
    const size_t size = static_cast<size_t>(length) + 2;
    char *copy = static_cast<char *>(cw_malloc(size));
    ctx->line_scan_text = copy;
    storage_of(ctx)->line_masked = fill_scan_text(ctx, copy, line, length);
    ctx->line_buffer = quill_yy_scan_buffer(copy, size, ctx->engine);
    storage_of(ctx)->line_text_size = size;
    ctx->current_scan_text = ctx->line_scan_text;
}

}  // namespace

void prepare_line(quill_scan_context *ctx, const char *line, int length) {
    context_storage *storage = storage_of(ctx);
    if (length < 0 || length > INT_MAX - 2) refuse_source_length(length);
    const size_t size = static_cast<size_t>(length) + 2;
    ctx->line_text = line;
    ctx->current_original_text = line;
    if (storage->spare_record == nullptr || storage->spare_size < size) [[unlikely]]
        return prepare_new_line(ctx, line, length);
    // The text and the record are taken together, and leave no spares while the line is set up.
    char *text = storage->spare_text;
    source_buffer *record = storage->spare_record;
    ctx->line_scan_text = text;
    ctx->line_buffer = record;
    ctx->current_scan_text = text;
    storage->line_text_size = storage->spare_size;
    storage->spare_text = nullptr;
    storage->spare_record = nullptr;
    storage->line_masked = fill_scan_text(ctx, text, line, length);
    engine::rescan_buffer(record, text, size, ctx->engine);
}

void release_line(quill_scan_context *ctx) {
    quill_yy_delete_buffer(ctx->line_buffer, ctx->engine);
    std::free(ctx->line_scan_text);
    ctx->line_buffer = nullptr;
    ctx->line_scan_text = nullptr;
}

void release_spares(quill_scan_context *ctx) {
    context_storage *storage = storage_of(ctx);
    std::free(storage->spare_record);
    std::free(storage->spare_text);
    storage->spare_record = nullptr;
    storage->spare_text = nullptr;
    storage->spare_size = 0;
}

}  // namespace quillscan::scan

// note [restoring masked bytes]: a 0xFF in token text is either a mask or a real 0xFF; both
// are taken from the original text at the same distance, which is in bounds because masks
// lie only below the source's length. Texts outside the scan text ("TRUE", "FALSE") hold no
// 0xFF, so the distance is computed only once a 0xFF is seen.
static inline char real_byte(const quill_scan_context *ctx, const char *text, int i) {
    char byte = text[i];
    if (static_cast<unsigned char>(byte) != mask_byte) return byte;
    return ctx->current_original_text[(text - ctx->current_scan_text) + i];
}

// The real bytes go out through a small block: copied as they stand, then every 0xFF in it
// taken from the original; one append per block rather than one per byte. Out of line, so that
// an emit in a safe encoding sets up no block.
[[gnu::noinline]] static void emit_restoring(quill_scan_context *ctx, const char *text,
                                             int length) {
    constexpr int block_size = 512;
    char block[block_size];
    for (int done = 0; done < length;) {
        int n = length - done < block_size ? length - done : block_size;
        std::memcpy(block, text + done, static_cast<size_t>(n));
        char *masked = block;
        while ((masked = static_cast<char *>(std::memchr(
                    masked, mask_byte, static_cast<size_t>(block + n - masked)))) != nullptr) {
            *masked = real_byte(ctx, text, done + static_cast<int>(masked - block));
            ++masked;
        }
        appendBinaryKXExpBuffer(ctx->output, block, static_cast<size_t>(n));
        done += n;
    }
}

extern "C" void quillscan_emit(quill_scan_context *ctx, const char *text, int length) {
    if (ctx->start_pending && length > 0) [[unlikely]]
        quillscan::scan::note_statement_start(ctx, text);
    // A line in which nothing was masked goes out as it stands.
    if (quillscan::scan::scan_text_is_plain(ctx)) {
        appendBinaryKXExpBuffer(ctx->output, text, static_cast<size_t>(length));
        return;
    }
    emit_restoring(ctx, text, length);
}

extern "C" char *quillscan_extract_substring(quill_scan_context *ctx, const char *text,
                                             int length) {
    char *copy = static_cast<char *>(cw_malloc(static_cast<size_t>(length) + 1));
    if (ctx->encoding_is_safe) {
        if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
    } else {
        for (int i = 0; i < length; ++i) copy[i] = real_byte(ctx, text, i);
    }
    copy[length] = '\0';
    return copy;
}
