// The export layer: a session per split call or Splitter, over the library's script reader. It
// feeds the reader the script's bytes (the whole script in place, or chunks pushed as they
// come) and writes each item the reader yields as a record (js_records.h) for JavaScript to
// read in batches.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "js_records.h"
#include "quillscan/quillscan_script.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

// Exported by name from the module; a plain C function in a native build (the benchmark's
// yardstick runs the same layer natively).
#if defined(__wasm__)
#define QS_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#else
#define QS_EXPORT(name) extern "C"
#endif

namespace quillscan_js {

namespace {

constexpr size_t batch_records = 4096;   // records per batch before JavaScript reads them
constexpr size_t batch_text = 1u << 20;  // arena bytes per batch (a longer item still fits)
// A COPY block's rows go out in parts of about this size, so that a Splitter over a dump holds
// one part, not a whole table's data.
constexpr size_t data_part_bytes = 1u << 20;

// Where UTF-16 indexes of the caller's string are counted from: JavaScript encoded it to the
// UTF-8 bytes the session reads, so each byte offset on a character boundary has one index.
struct utf16_cursor {
    int64_t byte = 0;   // a byte offset on a character boundary
    int64_t index = 0;  // its UTF-16 index
};

// The rows of a data block being collected, up to its end item.
struct data_block {
    bool open = false;    // rows are being collected
    std::string rows;     // each row with its line feed
    long first_line = 0;  // of the first row
    int64_t start = 0;    // offset of the first row
};

struct session {
    quill_script *script = nullptr;  // owned
    bool utf16_slices = false;       // the input came from a string: report UTF-16 slices
    bool ascii = false;              // ... of ASCII characters only: indexes are offsets
    const char *source = nullptr;    // the whole input, read in place (split, items); not owned
    size_t source_length = 0;        // its bytes
    std::string pending;             // pushed bytes not yet handed to the reader (Splitter)
    bool streaming = false;          // the input comes by push
    bool ended = false;              // no more input comes
    bool finished = false;           // the reader has yielded its last item
    bool waiting = false;            // the last run stopped for bytes not yet pushed
    data_block data;                 // a COPY block in progress
    std::vector<record> records;     // the batch being written
    std::string arena;               // texts of the batch
    utf16_cursor cursor;             // moved to each offset asked for
    int64_t ascii_head = 0;          // note [ASCII ends]: bytes up to here are ASCII
    int64_t ascii_tail = INT64_MAX;  // ... and from here on
    int64_t tail_index = 0;          // the UTF-16 index of ascii_tail
};

// A Splitter's read callback: the next bytes pushed. With nothing pushed before the input's
// end, the reader waits (note [waiting for input]).
ptrdiff_t read_input(void *handle, char *buffer, size_t capacity) {
    auto &s = *static_cast<session *>(handle);
    if (s.pending.empty()) return s.ended ? 0 : QUILL_SCRIPT_READ_WAIT;
    const size_t count = std::min(capacity, s.pending.size());
    std::memcpy(buffer, s.pending.data(), count);
    s.pending.erase(0, count);
    return static_cast<ptrdiff_t>(count);
}

// A library that splits text from elsewhere opens no file the text names, whatever asks.
int refuse_include(const char *, quill_script_source *, char **, void *) {
    return EPERM;
}

uint32_t keep_text(session &s, const char *text, size_t length) {
    const auto offset = static_cast<uint32_t>(s.arena.size());
    s.arena.append(text, length);
    s.arena.push_back('\0');
    return offset;
}

// The UTF-16 index of a byte offset of the string's UTF-8 bytes, counted from the cursor in
// either direction: every byte but a continuation byte (10xxxxxx) is one unit, and a four-byte
// lead (11110xxx) one more. Forward, sixteen bytes a step (eight without SIMD), runs of ASCII
// sixty-four bytes at a glance, and the last few bytes in one more block. An ASCII string
// needs no counting.
int64_t utf16_index(session &s, int64_t byte) {
    if (s.ascii || byte <= s.ascii_head) return byte;
    if (byte >= s.ascii_tail) return s.tail_index + (byte - s.ascii_tail);
    auto units = [](unsigned char c) { return (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1; };
    const auto *bytes = reinterpret_cast<const unsigned char *>(s.source);
#if defined(__wasm_simd128__)
    // As signed bytes, continuation bytes are the ones below 0xC0 (-64).
    const v128_t first_lead = wasm_i8x16_splat(-64);
    const v128_t four_byte_lead = wasm_u8x16_splat(0xF0);
    // Sixty-four bytes of ASCII at a time, the usual case in SQL.
    while (s.cursor.byte + 64 <= byte) {
        const unsigned char *at = bytes + s.cursor.byte;
        const v128_t any =
            wasm_v128_or(wasm_v128_or(wasm_v128_load(at), wasm_v128_load(at + 16)),
                         wasm_v128_or(wasm_v128_load(at + 32), wasm_v128_load(at + 48)));
        if (wasm_i8x16_bitmask(any) != 0) break;
        s.cursor.byte += 64;
        s.cursor.index += 64;
    }
    while (s.cursor.byte + 16 <= byte) {
        const v128_t x = wasm_v128_load(bytes + s.cursor.byte);
        s.cursor.byte += 16;
        if (wasm_i8x16_bitmask(x) == 0) {
            s.cursor.index += 16;
            continue;
        }
        const uint32_t continuation = wasm_i8x16_bitmask(wasm_i8x16_lt(x, first_lead));
        const uint32_t long_lead = wasm_i8x16_bitmask(wasm_u8x16_ge(x, four_byte_lead));
        s.cursor.index += 16 - __builtin_popcount(continuation) + __builtin_popcount(long_lead);
    }
    // Fewer than sixteen left: the last lanes of the sixteen bytes that end at byte.
    if (s.cursor.byte < byte && byte >= 16) {
        const auto rest = static_cast<uint32_t>(byte - s.cursor.byte);
        const uint32_t lanes = (0xFFFFu << (16 - rest)) & 0xFFFFu;
        const v128_t x = wasm_v128_load(bytes + byte - 16);
        const uint32_t continuation = wasm_i8x16_bitmask(wasm_i8x16_lt(x, first_lead)) & lanes;
        const uint32_t long_lead = wasm_i8x16_bitmask(wasm_u8x16_ge(x, four_byte_lead)) & lanes;
        s.cursor.index += rest - __builtin_popcount(continuation) + __builtin_popcount(long_lead);
        s.cursor.byte = byte;
    }
#endif
    while (s.cursor.byte + 8 <= byte) {
        uint64_t x;
        std::memcpy(&x, bytes + s.cursor.byte, 8);
        constexpr uint64_t high = 0x8080808080808080u;
        const uint64_t continuation = x & ~(x << 1) & high;
        const uint64_t four_byte_lead = x & (x << 1) & (x << 2) & (x << 3) & high;
        s.cursor.index +=
            8 - __builtin_popcountll(continuation) + __builtin_popcountll(four_byte_lead);
        s.cursor.byte += 8;
    }
    while (s.cursor.byte < byte) s.cursor.index += units(bytes[s.cursor.byte++]);
    while (s.cursor.byte > byte) s.cursor.index -= units(bytes[--s.cursor.byte]);
    return s.cursor.index;
}

bool same_bytes(const char *a, const char *b, size_t length) {
    // Sixteen or eight bytes a step: the C library's memcmp compares one at a time.
    size_t i = 0;
#if defined(__wasm_simd128__)
    for (; i + 16 <= length; i += 16) {
        if (wasm_v128_any_true(wasm_v128_xor(wasm_v128_load(a + i), wasm_v128_load(b + i))))
            return false;
    }
#endif
    for (; i + 8 <= length; i += 8) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    for (; i < length; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// text may be NULL: the record's text is then its slice of the caller's string.
record &add_record(session &s, int32_t kind, const char *text, size_t length,
                   const script_item &item) {
    record r{};
    r.kind = kind;
    r.start = static_cast<double>(item.start);
    r.end = static_cast<double>(item.end);
    r.slice_from = -1;
    r.slice_to = -1;
    r.first_line = static_cast<int32_t>(item.first_line);
    r.last_line = static_cast<int32_t>(item.last_line);
    r.sent_by = -1;
    r.name = -1;
    r.encoding = quill_script_encoding(s.script);
    r.length = static_cast<uint32_t>(length);
    r.text = text != nullptr ? keep_text(s, text, length) : 0;
    s.records.push_back(r);
    return s.records.back();
}

// Whether the item's text is its own source bytes, which JavaScript then takes from the
// caller's string instead of decoding a copy.
bool is_slice(const session &s, const script_item &item) {
    return s.utf16_slices && item.end - item.start == static_cast<int64_t>(item.length) &&
           item.end <= static_cast<int64_t>(s.source_length) &&
           same_bytes(s.source + item.start, item.text, item.length);
}

void mark_slice(session &s, record &r, const script_item &item) {
    r.slice_from = static_cast<double>(utf16_index(s, item.start));
    r.slice_to = static_cast<double>(utf16_index(s, item.end));
}

void add_item(session &s, const script_item &item) {
    switch (item.kind) {
        case ITEM_STATEMENT: {
            const bool slice = is_slice(s, item);
            record &r =
                add_record(s, KIND_STATEMENT, slice ? nullptr : item.text, item.length, item);
            r.flags = (item.terminated ? FLAG_TERMINATED : 0) |
                      (item.data_follows ? FLAG_DATA_FOLLOWS : 0);
            r.open = item.open;
            if (item.sent_by != nullptr) {
                const bool semicolon = item.sent_by[0] == ';' && item.sent_by[1] == '\0';
                r.sent_by = semicolon ? SENT_BY_SEMICOLON
                                      : static_cast<int32_t>(
                                            keep_text(s, item.sent_by, std::strlen(item.sent_by)));
            }
            if (slice) mark_slice(s, r, item);
            return;
        }
        case ITEM_COMMAND: {
            record &r = add_record(s, KIND_COMMAND, item.text, item.length, item);
            r.flags = item.data_follows ? FLAG_DATA_FOLLOWS : 0;
            r.name = static_cast<int32_t>(keep_text(s, item.name, std::strlen(item.name)));
            // The pairs go first, four-byte aligned, then the texts they point to.
            s.arena.resize((s.arena.size() + 3) & ~size_t{3});
            r.args = static_cast<uint32_t>(s.arena.size());
            r.arg_count = static_cast<uint32_t>(item.arg_count);
            s.arena.resize(s.arena.size() + 8 * item.arg_count);
            for (size_t k = 0; k < item.arg_count; ++k) {
                const uint32_t pair[2] = {keep_text(s, item.args[k], item.arg_lengths[k]),
                                          static_cast<uint32_t>(item.arg_lengths[k])};
                std::memcpy(&s.arena[r.args + 8 * k], pair, sizeof pair);
            }
            return;
        }
        case ITEM_DATA_ROW:
            if (!s.data.open) {
                s.data = {true, {}, item.first_line, item.start};
            }
            s.data.rows.append(item.text, item.length);
            s.data.rows.push_back('\n');
            if (s.data.rows.size() >= data_part_bytes) {
                script_item part = item;
                part.first_line = s.data.first_line;
                part.start = s.data.start;
                part.end = item.end + 1;  // its rows with their line feeds, as the text holds them
                record &r = add_record(s, KIND_DATA, s.data.rows.data(), s.data.rows.size(), part);
                r.flags = FLAG_CONTINUED;
                s.data.rows.clear();
                s.data.first_line = item.last_line + 1;
                s.data.start = part.end;
            }
            return;
        case ITEM_DATA_END: {
            script_item block = item;
            if (s.data.open) {
                block.first_line = s.data.first_line;
                block.start = s.data.start;
            }
            record &r = add_record(s, KIND_DATA, s.data.rows.data(), s.data.rows.size(), block);
            r.flags = item.length != 0 ? FLAG_TERMINATED : 0;
            s.data = {};
            return;
        }
        case ITEM_DIAGNOSTIC: {
            record &r = add_record(s, KIND_DIAGNOSTIC, item.text, item.length, item);
            r.severity = item.severity;
            return;
        }
        case ITEM_INPUT_END:
            return;  // what it ended inside is on the statement, and an open \if a diagnostic
    }
}

bool batch_full(const session &s) {
    return s.records.size() >= batch_records || s.arena.size() >= batch_text;
}

}  // namespace

}  // namespace quillscan_js

using quillscan_js::session;

QS_EXPORT(qs_alloc) void *qs_alloc(size_t size) {
    return std::malloc(size == 0 ? 1 : size);
}

QS_EXPORT(qs_free) void qs_free(void *memory) {
    std::free(memory);
}

QS_EXPORT(qs_encoding_id) int qs_encoding_id(const char *name) {
    return cw_encoding_id(name);
}

QS_EXPORT(qs_encoding_name) const char *qs_encoding_name(int encoding) {
    return cw_encoding_name(encoding);
}

// A session over one input: the whole of it read in place (streaming 0: set_source follows) or
// pushed in chunks (streaming 1).
QS_EXPORT(qs_session_create)
// utf16_slices: 0 for bytes, 1 for a string's UTF-8, 2 for an ASCII string's.
session *qs_session_create(int encoding, int standard_strings, int sql_bodies, int utf16_slices,
                           int streaming) {
    quill_script_options options;
    quill_script_options_init(&options);
    options.encoding = encoding;
    options.standard_strings = standard_strings != 0;
    options.sql_bodies = sql_bodies != 0;
    options.follow_includes = false;
    options.open_include = quillscan_js::refuse_include;
    auto *s = new session;
    s->arena.reserve(4096);  // on the heap from the start, never in the string object itself
    s->utf16_slices = utf16_slices != 0;
    s->ascii = utf16_slices == 2;
    s->streaming = streaming != 0;
    s->script = quill_script_create(&options);
    if (s->streaming)
        quill_script_add_input(s->script, "input", {quillscan_js::read_input, nullptr, s});
    return s;
}

QS_EXPORT(qs_session_destroy) void qs_session_destroy(session *s) {
    if (s == nullptr) return;
    quill_script_destroy(s->script);
    delete s;
}

QS_EXPORT(qs_session_set_variable)
int qs_session_set_variable(session *s, const char *name, const char *value) {
    return quill_script_set_variable(s->script, name, value) ? 1 : 0;
}

// The whole input, read in place: it stays the caller's and unchanged until the session is done.
QS_EXPORT(qs_session_set_source)
void qs_session_set_source(session *s, const char *bytes, size_t length) {
    s->source = bytes;
    s->source_length = length;
    s->ended = true;
    quill_script_add_bytes(s->script, "input", bytes, length);
}

// A chunk of the input, copied; cut anywhere. Once the reader is done (\q ends a run as it
// ends a terminal's) nothing more is read, so nothing more is kept.
// note [ASCII ends]: a script with a few characters that are not ASCII (a name in a comment,
// a word in a literal) has most of its offsets before the first of them or after the last,
// where the UTF-16 index is the byte offset or a fixed distance from it, without counting.
// JavaScript knows both places from turning the string into UTF-8 (src/wasm/utf16_input.cpp).
QS_EXPORT(qs_session_set_ascii_ends)
void qs_session_set_ascii_ends(session *s, double head, double tail, double tail_index) {
    s->ascii_head = static_cast<int64_t>(head);
    s->ascii_tail = static_cast<int64_t>(tail);
    s->tail_index = static_cast<int64_t>(tail_index);
}

QS_EXPORT(qs_session_push) void qs_session_push(session *s, const char *bytes, size_t length) {
    if (!s->finished) s->pending.append(bytes, length);
}

QS_EXPORT(qs_session_end_input) void qs_session_end_input(session *s) {
    s->ended = true;
}

// Reads items until a batch is full, the reader has yielded its last, or (a Splitter's session)
// it has read every byte pushed; the count of records in the batch.
// note [waiting for input]: with nothing pushed that it has not read, and the input not ended,
// the read callback says so (QUILL_SCRIPT_READ_WAIT) and the reader stops where it is, with
// the bytes of a line not yet whole kept; a run after the next push goes on from there.
QS_EXPORT(qs_session_run) size_t qs_session_run(session *s) {
    using namespace quillscan_js;
    script_item item;
    s->waiting = false;
    while (!s->finished && !batch_full(*s)) {
        if (!quill_script_next(s->script, &item)) {
            if (quill_script_waiting(s->script))
                s->waiting = true;
            else
                s->finished = true;
            break;
        }
        add_item(*s, item);
    }
    return s->records.size();
}

// Whether the last run stopped for bytes not yet pushed (note [waiting for input]).
QS_EXPORT(qs_session_waiting) int qs_session_waiting(session *s) {
    return s->waiting ? 1 : 0;
}

QS_EXPORT(qs_session_count) size_t qs_session_count(session *s) {
    return s->records.size();
}

QS_EXPORT(qs_session_finished) int qs_session_finished(session *s) {
    return s->finished ? 1 : 0;
}

// JavaScript has read the batch: the next one starts empty.
QS_EXPORT(qs_session_clear) void qs_session_clear(session *s) {
    s->records.clear();
    s->arena.clear();
}

QS_EXPORT(qs_session_records) const void *qs_session_records(session *s) {
    return s->records.data();
}

QS_EXPORT(qs_session_arena) const char *qs_session_arena(session *s) {
    return s->arena.data();
}
