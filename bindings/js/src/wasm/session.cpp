// The export layer: a session per split call or Splitter. It takes the script's bytes (the whole
// script in place, or chunks pushed as they come), runs the lexer over them a line at a time and
// writes each item it completes as a record (js_records.h) for JavaScript to read in batches.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "js_records.h"
#include "quillscan/quillscan.h"

#define QS_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace quillscan_js {

namespace {

constexpr size_t batch_records = 4096;      // records per batch before JavaScript reads them
constexpr size_t batch_text = 1u << 20;     // arena bytes per batch (a longer item still fits)

// Where UTF-16 indexes of the caller's string are counted from: JavaScript encoded it to the
// UTF-8 bytes the session scans, so each byte offset has one UTF-16 index.
struct utf16_cursor {
    int64_t byte = 0;    // a byte offset on a character boundary
    int64_t index = 0;   // its UTF-16 index
};

struct session {
    int encoding = CW_ENC_UTF8;       // client encoding number
    bool standard_strings = true;     // '...' keeps backslashes plain
    bool utf16_slices = false;        // the input came from a string: report UTF-16 slices
    const char *source = nullptr;     // the whole input, in place (split, items); not owned
    int64_t source_length = 0;        // its bytes
    std::string pending;              // pushed bytes after the last complete line (Splitter)
    int64_t pending_offset = 0;       // byte offset of pending's first byte in the input
    bool ended = false;               // no more input comes
    bool finished = false;            // the end of the input was scanned
    quill_scan_context *scan = nullptr;  // owned
    KXExpBuffer query = nullptr;      // owned; the statement being collected
    long line = 0;                    // lines scanned
    long first_line = 0;              // the statement's first line; 0 while it holds nothing
    int64_t first_offset = 0;         // byte offset where that line begins
    std::vector<record> records;      // the batch being written
    std::string arena;                // texts of the batch
    utf16_cursor cursor;              // note: only moved forward by whole items
};

uint32_t keep_text(session &s, const char *text, size_t length) {
    const auto offset = static_cast<uint32_t>(s.arena.size());
    s.arena.append(text, length);
    s.arena.push_back('\0');
    return offset;
}

// The UTF-16 index of a byte offset of the string's UTF-8 bytes, counted from the cursor in
// either direction: lead bytes count one unit, four-byte leads two.
int64_t utf16_index(session &s, int64_t byte) {
    auto units = [](unsigned char c) { return (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1; };
    const auto *bytes = reinterpret_cast<const unsigned char *>(s.source);
    while (s.cursor.byte < byte) s.cursor.index += units(bytes[s.cursor.byte++]);
    while (s.cursor.byte > byte) s.cursor.index -= units(bytes[--s.cursor.byte]);
    return s.cursor.index;
}

record &add_record(session &s, int32_t kind, const char *text, size_t length) {
    record r{};
    r.kind = kind;
    r.slice_from = -1;
    r.slice_to = -1;
    r.sent_by = -1;
    r.name = -1;
    r.length = static_cast<uint32_t>(length);
    r.text = keep_text(s, text, length);
    s.records.push_back(r);
    return s.records.back();
}

// When the item's text is its own source bytes, JavaScript takes it from the caller's string.
void mark_slice(session &s, record &r, const char *text) {
    if (!s.utf16_slices || s.source == nullptr) return;
    const auto length = static_cast<int64_t>(r.length);
    if (r.end - r.start != static_cast<double>(length)) return;
    const auto start = static_cast<int64_t>(r.start);
    if (std::memcmp(s.source + start, text, static_cast<size_t>(length)) != 0) return;
    r.slice_from = static_cast<double>(utf16_index(s, start));
    r.slice_to = static_cast<double>(utf16_index(s, start + length));
}

void add_statement(session &s, int64_t end, bool terminated, continuation_kind open) {
    record &r = add_record(s, KIND_STATEMENT, s.query->data, s.query->len);
    r.first_line = static_cast<int32_t>(s.first_line);
    r.last_line = static_cast<int32_t>(s.line);
    r.start = static_cast<double>(s.first_offset);
    r.end = static_cast<double>(end);
    r.flags = terminated ? FLAG_TERMINATED : 0;
    r.open = open;
    if (terminated) r.sent_by = static_cast<int32_t>(keep_text(s, ";", 1));
    mark_slice(s, r, s.query->data);
    resetKXExpBuffer(s.query);
    s.first_line = 0;
}

// A command runs from its backslash to the end of the line; its name to the first blank.
void add_command(session &s, const char *line, int64_t line_offset, size_t at, size_t length) {
    const char *text = line + at;
    const size_t text_length = length - at;
    record &r = add_record(s, KIND_COMMAND, text, text_length);
    r.first_line = r.last_line = static_cast<int32_t>(s.line);
    r.start = static_cast<double>(line_offset + static_cast<int64_t>(at));
    r.end = static_cast<double>(line_offset + static_cast<int64_t>(length));
    size_t name_end = 1;
    while (name_end < text_length && text[name_end] != ' ' && text[name_end] != '\t') ++name_end;
    r.name = static_cast<int32_t>(keep_text(s, text + 1, name_end - 1));
}

void scan_line(session &s, const char *line, size_t length, int64_t line_offset) {
    ++s.line;
    if (s.query->len != 0) appendKXExpBufferChar(s.query, '\n');
    quill_scan_setup(s.scan, line, static_cast<int>(length), s.encoding, s.standard_strings);
    for (;;) {
        const size_t before = s.query->len;
        continuation_kind cont = CONT_NONE;
        const scan_outcome outcome = quill_scan(s.scan, s.query, &cont);
        if (s.first_line == 0 && s.query->len > before) {
            s.first_line = s.line;
            s.first_offset = line_offset;
        }
        if (outcome == OUTCOME_SEMICOLON) {
            add_statement(s, line_offset + static_cast<int64_t>(length), true, CONT_NONE);
            continue;
        }
        if (outcome == OUTCOME_BACKSLASH) {
            // The lexer stops just after the backslash; the command is the rest of the line.
            size_t at = length;
            while (at > 0 && line[at - 1] != '\\') --at;
            add_command(s, line, line_offset, at == 0 ? 0 : at - 1, length);
            quill_scan_finish(s.scan);
            quill_scan_reselect_sql_lexer(s.scan);
            return;
        }
        break;
    }
    quill_scan_finish(s.scan);
}

void scan_end(session &s) {
    s.finished = true;
    if (s.query->len == 0) return;
    continuation_kind cont = CONT_NONE;
    quill_scan_setup(s.scan, "", 0, s.encoding, s.standard_strings);
    quill_scan(s.scan, s.query, &cont);
    quill_scan_finish(s.scan);
    add_statement(s, s.source ? s.source_length : s.pending_offset, false, cont);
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

QS_EXPORT(qs_session_create)
session *qs_session_create(int encoding, int standard_strings, int sql_bodies, int utf16_slices) {
    (void)sql_bodies;
    auto *s = new session;
    s->encoding = encoding;
    s->standard_strings = standard_strings != 0;
    s->utf16_slices = utf16_slices != 0;
    s->scan = quill_scan_create(nullptr);
    s->query = createKXExpBuffer();
    return s;
}

QS_EXPORT(qs_session_destroy) void qs_session_destroy(session *s) {
    if (s == nullptr) return;
    quill_scan_destroy(s->scan);
    destroyKXExpBuffer(s->query);
    delete s;
}

QS_EXPORT(qs_session_set_variable)
int qs_session_set_variable(session *, const char *, const char *) {
    return 1;
}

// The whole input, in place: it stays the caller's and unchanged until the session is done.
QS_EXPORT(qs_session_set_source) void qs_session_set_source(session *s, const char *bytes, size_t length) {
    s->source = bytes;
    s->source_length = static_cast<int64_t>(length);
    s->ended = true;
}

// A chunk of the input, copied; cut anywhere.
QS_EXPORT(qs_session_push) void qs_session_push(session *s, const char *bytes, size_t length) {
    s->pending.append(bytes, length);
}

QS_EXPORT(qs_session_end_input) void qs_session_end_input(session *s) {
    s->ended = true;
}

// Scans on until a batch is full or the input is used up; the count of records written.
QS_EXPORT(qs_session_run) size_t qs_session_run(session *s) {
    using namespace quillscan_js;
    s->records.clear();
    s->arena.clear();
    if (s->source != nullptr) {
        const char *end = s->source + s->source_length;
        while (!batch_full(*s) && s->pending_offset < s->source_length) {
            const char *line = s->source + s->pending_offset;
            const char *feed = static_cast<const char *>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
            const char *line_end = feed ? feed : end;
            scan_line(*s, line, static_cast<size_t>(line_end - line), s->pending_offset);
            s->pending_offset = (line_end - s->source) + (feed ? 1 : 0);
        }
    } else {
        size_t used = 0;
        while (!batch_full(*s)) {
            const void *feed = std::memchr(s->pending.data() + used, '\n', s->pending.size() - used);
            if (feed == nullptr) break;
            const size_t line_end = static_cast<size_t>(static_cast<const char *>(feed) - s->pending.data());
            scan_line(*s, s->pending.data() + used, line_end - used, s->pending_offset);
            s->pending_offset += static_cast<int64_t>(line_end + 1 - used);
            used = line_end + 1;
        }
        s->pending.erase(0, used);
        if (s->ended && !batch_full(*s) && !s->pending.empty()) {
            const std::string last = std::move(s->pending);
            s->pending.clear();
            scan_line(*s, last.data(), last.size(), s->pending_offset);
            s->pending_offset += static_cast<int64_t>(last.size());
        }
    }
    if (s->ended && !s->finished && !batch_full(*s) &&
        (s->source == nullptr ? s->pending.empty() : s->pending_offset >= s->source_length))
        scan_end(*s);
    return s->records.size();
}

QS_EXPORT(qs_session_records) const void *qs_session_records(session *s) {
    return s->records.data();
}

QS_EXPORT(qs_session_arena) const char *qs_session_arena(session *s) {
    return s->arena.data();
}
