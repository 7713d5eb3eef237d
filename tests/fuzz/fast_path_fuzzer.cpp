// Differential fuzz target for the fast path: the same input through the table engine alone
// and with the fast path in front of it must give the same results after every call: outcome,
// continuation, query buffer, lexical state, and the same callbacks in the same order. With the
// fast path, lines that the lexer would copy whole are taken without a set-up where it allows.
//
// Input layout: byte 0 picks the encoding, byte 1 holds flags, byte 2 the starting condition
// and the number of variable definitions, byte 3 the stream settings of the engine pass; the
// rest splits at line feeds into "name=value" definitions, then lines.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine_storage.h"
#include "fuzz_check.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_engine.h"
#include "quillscan/quillscan_shared.h"
#include "whole_lines.h"

namespace {

using quillscan::fuzz::printable;

// Some bits set options of the scan, others decide what the session does between calls. Both
// passes of one input run under the same bits, so a difference in the logs can come only from the
// fast path.
enum flag : unsigned {
    standard_strings = 1u << 0,
    with_callbacks = 1u << 1,      // lookup_variable present
    command_resets = 1u << 2,      // after a backslash the query buffer and lexical state go
    quoting_unanswered = 1u << 3,  // the lookup answers nothing for :'name' and :"name"
    take_statements = 1u << 4,     // the query buffer is emptied after every semicolon
    sql_bodies = 1u << 5,          // QUILL_SCAN_SQL_BODIES
    keep_line_comments = 1u << 6,  // QUILL_SCAN_KEEP_LINE_COMMENTS
};

// One more choice than the CW_ENC_COUNT encodings: parse takes it when byte 0 modulo CW_ENC_COUNT
// + 1 gives CW_ENC_COUNT itself.
constexpr int unknown_encoding = 1000;
constexpr int max_definitions = 8;
// Bounds the bytes that unquoted lookups hand out in one pass. Without a bound, a short input
// could ask for the same long value over and over.
constexpr std::size_t value_budget = 1 << 18;
constexpr int capacities[8] = {1, 2, 3, 5, 8, 64, 255, 4096};

using quillscan::fuzz::variable;

// parse fills the inputs once; value_bytes and log belong to a single pass and are cleared by
// scan_session. The lines are views into the fuzzer's input, not copies, so they are valid only
// during the one call and lie there in order, which the fast pass relies on.
struct session {
    int encoding = 0;
    unsigned flags = 0;
    int condition = 0;
    std::vector<variable> variables;
    std::vector<std::string_view> lines;
    std::size_t value_bytes = 0;
    std::string log;  // every result and callback, in order
};

// report is handed no context pointer, so it finds its log through this. It must be set before the
// first scan; lookup does not need it, as it gets the session as its callback context.
session *current_session = nullptr;

char *copy_of(const std::string &text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Logs the request before deciding on an answer, so a lookup that finds nothing is compared too.
// If a name is defined twice, the first definition wins.
char *lookup(const char *name, substitution_quoting quoting, void *callback_context) {
    auto *s = static_cast<session *>(callback_context);
    s->log += "lookup " + printable(name) + " " + std::to_string(quoting) + "\n";
    for (const variable &v : s->variables) {
        if (v.name != name) continue;
        if (quoting == SUBST_AS_IS) {
            // The test comes before the addition, so the last value may overshoot the budget: at
            // 262144 bytes a value is still given, at 262145 none is. The extra 1 makes empty
            // values count as well.
            if (s->value_bytes > value_budget) return nullptr;
            s->value_bytes += v.value.size() + 1;
            return copy_of(v.value);
        }
        if (s->flags & quoting_unanswered) return nullptr;
        return copy_of((quoting == SUBST_AS_LITERAL ? "'" : "\"") + v.value.substr(0, 20) +
                       (quoting == SUBST_AS_LITERAL ? "'" : "\""));
    }
    return nullptr;
}

// Reads exactly one variable argument, as a string, whatever the format says; the format itself is
// logged unexpanded.
void report(const char *format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const char *name = va_arg(arguments, const char *);
    va_end(arguments);
    current_session->log += std::string("report ") + format + printable(name) + "\n";
}

// Puts state that the outcome and text do not show into the log, so that passes which drift apart
// differ at the call where it happens, not at some later line or not at all.
std::string state_of(const quill_scan_context *ctx) {
    return "condition " + std::to_string(ctx->saved_condition) + " parens " +
           std::to_string(ctx->paren_level) + " comments " + std::to_string(ctx->comment_level) +
           " tag " + (ctx->dollar_tag != nullptr ? printable(ctx->dollar_tag) : "-") +
           " in quote " + std::to_string(quill_scan_in_quote(ctx)) + " body " +
           std::to_string(ctx->body_level) + "/" + std::to_string(ctx->body_watch);
}

// The whole session through the scan interface, as a terminal drives it.
std::string scan_session(session &s, bool fast) {
    // Both passes share the session. Bytes left over from the first would make lookups in the
    // second run out of budget sooner, and the logs would differ for no fault of the fast path.
    s.log.clear();
    s.value_bytes = 0;
    quill_scan_callbacks callbacks{nullptr, nullptr, nullptr};
    if (s.flags & with_callbacks) {
        callbacks.lookup_variable = lookup;
        callbacks.report_error = report;
    }
    quill_scan_context *ctx = quill_scan_create(&callbacks);
    quillscan::engine::use_fast_path(ctx->engine, fast);
    quill_scan_set_passthrough(ctx, &s);
    unsigned options = 0;
    if (s.flags & sql_bodies) options |= QUILL_SCAN_SQL_BODIES;
    if (s.flags & keep_line_comments) options |= QUILL_SCAN_KEEP_LINE_COMMENTS;
    quill_scan_set_options(ctx, options);
    ctx->saved_condition = s.condition;
    // This starting condition is the one that gets a dollar tag to go with it. The copy is left to
    // the context, as nothing here frees it.
    if (s.condition == 7) ctx->dollar_tag = copy_of("$q$");
    KXExpBuffer query = createKXExpBuffer();
    // The lines are slices of one input, so the span from the start of a line to this end also
    // covers the line feeds between them. With no lines it stays null and the loop below never
    // uses it.
    const char *input_end =
        s.lines.empty() ? nullptr : s.lines.back().data() + s.lines.back().size();
    for (std::size_t at = 0; at < s.lines.size(); ++at) {
        if (fast) {
            // The lines that the lexer says one scan each would copy whole, as the script
            // reader takes them from the rest of the input: each must log what its scan logs.
            const std::string_view rest(s.lines[at].data(),
                                        static_cast<std::size_t>(input_end - s.lines[at].data()));
            const std::size_t limit =
                quillscan::scan::copyable_length(ctx, query, rest.data(), rest.size(), s.encoding);
            // A line is taken only if the byte after it, its line feed, is also within the limit.
            // With "ab\ncd\nef" and a limit of 6, "ab" ends at 2 and "cd" at 5, so both are taken.
            // Stopping before the last line leaves lines[at] valid for the ordinary scan that
            // follows.
            for (; at + 1 < s.lines.size(); ++at) {
                const std::string_view line = s.lines[at];
                if (static_cast<std::size_t>(line.data() + line.size() - rest.data()) >= limit)
                    break;
                continuation_kind cont = CONT_NONE;
                quillscan::scan::append_copied_lines(ctx, query, line.data(), line.size(),
                                                     s.encoding, (s.flags & standard_strings) != 0,
                                                     &cont);
                // Must stay the same, byte for byte, as the entry logged after quill_scan below,
                // since the other pass logs these lines there.
                s.log += "outcome " + std::to_string(OUTCOME_INCOMPLETE) + " " +
                         std::to_string(cont) + " \"" +
                         printable(std::string_view(query->data, query->len), 4096) + "\" " +
                         state_of(ctx) + " start " +
                         std::to_string(quill_scan_last_start_offset(ctx)) + "\n";
                // The same joining as at the end of a scanned line; without it the next line would
                // run into this one in the query buffer.
                if (query->len != 0) appendKXExpBufferChar(query, '\n');
            }
        }
        const std::string_view line_view = s.lines[at];
        // The copy has the exact size and no terminator, so a memory checker can notice a read
        // past the line. An empty line still gets one byte, because malloc(0) may return null.
        char *line = static_cast<char *>(std::malloc(line_view.empty() ? 1 : line_view.size()));
        std::memcpy(line, line_view.data(), line_view.size());
        quill_scan_setup(ctx, line, static_cast<int>(line_view.size()), s.encoding,
                         (s.flags & standard_strings) != 0);
        // Ends a scan that makes no progress: a line of 10 bytes with no values gets at most 13
        // calls. value_bytes is read anew each time round, since lookups during the scan raise it.
        for (std::size_t calls = 0; calls <= line_view.size() + s.value_bytes + 2; ++calls) {
            continuation_kind cont = CONT_NONE;
            const scan_outcome outcome = quill_scan(ctx, query, &cont);
            s.log += "outcome " + std::to_string(outcome) + " " + std::to_string(cont) + " \"" +
                     printable(std::string_view(query->data, query->len), 4096) + "\" " +
                     state_of(ctx) + " start " + std::to_string(quill_scan_last_start_offset(ctx)) +
                     "\n";
            if (outcome == OUTCOME_SEMICOLON) {
                if (s.flags & take_statements) resetKXExpBuffer(query);
                continue;
            }
            if (outcome == OUTCOME_BACKSLASH) {
                if (s.flags & command_resets) {
                    resetKXExpBuffer(query);
                    quill_scan_reset(ctx);
                }
                // Done whether or not the command reset the state, before the rest of the same
                // line is scanned.
                quill_scan_reselect_sql_lexer(ctx);
                continue;
            }
            break;
        }
        // The context is finished with the line before its memory is freed.
        quill_scan_finish(ctx);
        std::free(line);
        if (query->len != 0) appendKXExpBufferChar(query, '\n');
    }
    quill_scan_destroy(ctx);
    destroyKXExpBuffer(query);
    return s.log;
}

// The matching loop alone over the lines joined, from memory and from a small stream buffer,
// in the starting condition: its results and text.
struct piecewise_reader {
    std::string_view data;
    std::size_t chunk;
};

// Consumes the data from the front and returns 0 once it is used up, which stdio takes as the end
// of the file. The cookie is changed in place, so it has to outlive the stream.
ssize_t read_piece(void *cookie, char *into, std::size_t size) {
    auto *r = static_cast<piecewise_reader *>(cookie);
    std::size_t n = std::min({size, r->chunk, r->data.size()});
    std::memcpy(into, r->data.data(), n);
    r->data.remove_prefix(n);
    return static_cast<ssize_t>(n);
}

std::string engine_pass(std::string_view data, int condition, int capacity, bool stream,
                        bool fast) {
    static constexpr quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};
    quill_scan_context *ctx = quill_scan_create(&no_callbacks);
    quillscan::engine::use_fast_path(ctx->engine, fast);
    KXExpBuffer query = createKXExpBuffer();
    ctx->output = query;
    ctx->saved_condition = condition;
    // No line is set up here, so there is no masked text to restore: tokens are copied out as they
    // stand.
    ctx->encoding = CW_ENC_UTF8;
    ctx->encoding_is_safe = true;
    std::string log;
    char *storage = nullptr;
    std::FILE *file = nullptr;
    // One read delivers no more than the buffer's capacity: with 3, ten bytes arrive as 3, 3, 3
    // and 1, so longer tokens are matched across refills.
    piecewise_reader reader{data, static_cast<std::size_t>(capacity)};
    source_buffer *buffer;
    if (stream) {
        file = fopencookie(&reader, "r", {read_piece, nullptr, nullptr, nullptr});
        buffer = quill_yy_create_buffer(file, capacity, ctx->engine);
        quill_yypush_buffer_state(buffer, ctx->engine);
    } else {
        storage = static_cast<char *>(std::malloc(data.size() + 2));
        std::memcpy(storage, data.data(), data.size());
        // The engine needs two NUL bytes as end markers, and the size passed to it includes them.
        storage[data.size()] = storage[data.size() + 1] = '\0';
        buffer = quill_yy_scan_buffer(storage, data.size() + 2, ctx->engine);
    }
    for (std::size_t runs = 0; runs <= data.size() + 1; ++runs) {
        const int result = quill_yylex(nullptr, ctx->engine);
        log +=
            std::to_string(result) + "@" + std::to_string(query->len) + " " + state_of(ctx) + "\n";
        if (result == LEX_END_OF_INPUT) break;
    }
    log += printable(std::string_view(query->data, query->len), 1 << 20);
    // The two buffers are released differently: popping gives up the pushed one, while the memory
    // buffer is deleted and its storage, which is ours, freed after it. Both happen while the
    // engine still exists.
    if (stream) {
        quill_yypop_buffer_state(ctx->engine);
        std::fclose(file);
    } else {
        quill_yy_delete_buffer(buffer, ctx->engine);
        std::free(storage);
    }
    quill_scan_destroy(ctx);
    destroyKXExpBuffer(query);
    return log;
}

// Needs at least four bytes. A third byte of 0x3d gives condition 13 % 12 = 1 and 3 definitions.
// Without callbacks no definitions are split off, so their lines are scanned like the rest.
void parse(const std::uint8_t *data, std::size_t size, session &s) {
    const int encoding = data[0] % (CW_ENC_COUNT + 1);
    s.encoding = encoding == CW_ENC_COUNT ? unknown_encoding : encoding;
    s.flags = data[1];
    s.condition = (data[2] & 0x0f) % 12;
    const int definitions = (data[2] >> 4) % (max_definitions + 1);
    quillscan::fuzz::split_input(
        std::string_view(reinterpret_cast<const char *>(data) + 4, size - 4), '\n',
        (s.flags & with_callbacks) ? definitions : 0, s.variables, s.lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 4) return 0;
    session s;
    parse(data, size, s);
    current_session = &s;
    const std::string table = scan_session(s, false);
    const std::string fast = scan_session(s, true);
    FUZZ_CHECK(table == fast, "table engine:\n" + table + "fast path:\n" + fast);
    current_session = nullptr;

    // Everything after the four settings bytes, including any definitions and the line feeds,
    // unlike the sessions above, which see separate lines.
    const std::string_view text(reinterpret_cast<const char *>(data) + 4, size - 4);
    const int capacity = capacities[data[3] & 7];
    for (const bool stream : {false, true}) {
        const std::string table_pass = engine_pass(text, s.condition, capacity, stream, false);
        const std::string fast_pass = engine_pass(text, s.condition, capacity, stream, true);
        FUZZ_CHECK(table_pass == fast_pass, std::string(stream ? "stream" : "memory") +
                                                "\ntable engine:\n" + table_pass +
                                                "\nfast path:\n" + fast_pass);
    }
    return 0;
}
