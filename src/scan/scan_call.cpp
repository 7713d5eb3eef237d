// The scan call: run the matching loop on the current source, then turn its result and the
// condition it stopped in into an outcome and a continuation kind.
#include <cstdint>
#include <cstring>

#include "buffer_state.h"
#include "conditions.h"
#include "context_storage.h"
#include "copied_rests.h"
#include "fitting_append.h"
#include "function_body_actions.h"
#include "quillscan/quillscan_shared.h"
#include "scan_fatal.h"
#include "used_up_buffers.h"
#include "whole_lines.h"

namespace {

using namespace quillscan;

// What the end of a line means in each condition. The conditions after a Unicode-escape
// construct are between tokens, so they are judged like NORMAL.
struct line_end_row {
    bool like_normal;        // decided by the parenthesis depth and the query buffer
    continuation_kind cont;  // otherwise: OUTCOME_INCOMPLETE with this continuation
};

constexpr line_end_row line_end_rows[condition_count] = {
    /* NORMAL               */ {true, CONT_NONE},
    /* IN_BIT_STRING        */ {false, CONT_SINGLE_QUOTE},
    /* IN_BLOCK_COMMENT     */ {false, CONT_COMMENT},
    /* IN_QUOTED_IDENT      */ {false, CONT_DOUBLE_QUOTE},
    /* IN_HEX_STRING        */ {false, CONT_SINGLE_QUOTE},
    /* IN_ESCAPE_STRING     */ {false, CONT_SINGLE_QUOTE},
    /* IN_STRING            */ {false, CONT_SINGLE_QUOTE},
    /* IN_DOLLAR_STRING     */ {false, CONT_DOLLAR_QUOTE},
    /* IN_UNICODE_IDENT     */ {false, CONT_DOUBLE_QUOTE},
    /* AFTER_UNICODE_IDENT  */ {true, CONT_NONE},
    /* IN_UNICODE_STRING    */ {false, CONT_SINGLE_QUOTE},
    /* AFTER_UNICODE_STRING */ {true, CONT_NONE},
};

scan_outcome line_end(const quill_scan_context *ctx, KXExpBuffer query_buf,
                      continuation_kind *cont) {
    int condition = ctx->saved_condition;
    if (condition < 0 || condition >= condition_count) scan::scan_fatal("invalid YY_START\n");
    const line_end_row &row = line_end_rows[condition];
    if (!row.like_normal) {
        *cont = row.cont;
        return OUTCOME_INCOMPLETE;
    }
    if (ctx->paren_level > 0) {
        *cont = CONT_PARENTHESIS;
        return OUTCOME_INCOMPLETE;
    }
    if (query_buf->len != 0) {
        *cont = CONT_STATEMENT;
        return OUTCOME_LINE_END;
    }
    *cont = CONT_NONE;
    return OUTCOME_INCOMPLETE;
}

// Copies the rest of the line when one run of the loop would copy all of it, and leaves the
// engine as that run leaves it; out of line, so that a statement's line pays only the test
// before it.
[[gnu::noinline]] bool copied_whole(quill_scan_context *ctx, KXExpBuffer query_buf, int condition) {
    engine_state *engine = ctx->engine;
    char *end = engine::copied_rest_end(engine, ctx->line_buffer, condition);
    if (end == nullptr) return false;
    char *start = engine->position;
    const auto count = static_cast<std::size_t>(end - start);
    // Mostly the query holds text and the line goes out as it stands, into room there is.
    if (query_buf->len == 0 || !scan::scan_text_is_plain(ctx) ||
        !kxsupport::append_fitting(query_buf, start, count)) {
        ctx->start_pending = query_buf->len == 0;  // note [statement start]
        if (count > 0) quillscan_emit(ctx, start, static_cast<int>(count));
    }
    ctx->start_pending = false;
    engine::copy_rest(engine, ctx->line_buffer, condition, end, nullptr);
    return true;
}

}  // namespace

extern "C" scan_outcome quill_scan(quill_scan_context *ctx, KXExpBuffer query_buf,
                                   continuation_kind *cont) {
    ctx->output = query_buf;
    ctx->last_start_offset = -1;
    // The body levels belong to the statement in the query: one the caller took or dropped
    // (after a terminal's \g or \r) leaves none open for the next (note [body words]).
    if (query_buf->len <= ctx->statement_start) rules::begin_statement(ctx, query_buf->len);
    // With no line set up there is nothing to read; the engine's resume point would lie in
    // released memory, so the call answers as at the end of an empty line.
    if (ctx->line_buffer == nullptr) return line_end(ctx, query_buf, cont);

    engine_state *engine = ctx->engine;
    if (ctx->expansion_stack == nullptr) {
        engine::make_current(ctx->line_buffer, engine);
        // A line used up (an empty one, or the call after its last semicolon) meets only the
        // end of input, which keeps the condition and appends nothing: the engine is left as
        // that run leaves it, without the run.
        const int condition = ctx->saved_condition;
        if (static_cast<unsigned>(condition) < condition_count) {
            if (engine::used_up(engine, ctx->line_buffer)) {
                engine::meet_end(engine, ctx->line_buffer, condition, nullptr);
                ctx->start_pending = false;
                return line_end(ctx, query_buf, cont);
            }
            // A line inside a comment, a literal or a body that goes on past it is copied
            // whole, as the loop's one run would copy it before the end of input.
            if (engine::rest_may_be_copied(condition) && copied_whole(ctx, query_buf, condition))
                return line_end(ctx, query_buf, cont);
        }
    } else {
        engine::make_current(ctx->expansion_stack->engine_buffer, engine);
    }

    ctx->start_pending = query_buf->len == 0;  // note [statement start]
    const int result = quill_yylex(nullptr, engine);
    ctx->start_pending = false;
    switch (result) {
        case LEX_SEMICOLON:
            *cont = CONT_NONE;
            return OUTCOME_SEMICOLON;
        case LEX_BACKSLASH:
            *cont = CONT_NONE;
            return OUTCOME_BACKSLASH;
        case LEX_END_OF_INPUT:
            return line_end(ctx, query_buf, cont);
        default:
            scan::scan_fatal("invalid yylex result\n");
    }
}

extern "C" bool quill_scan_append_whole_line(quill_scan_context *ctx, KXExpBuffer query_buf,
                                             const char *line, int length, int encoding,
                                             bool standard_strings, continuation_kind *cont) {
    if (length <= 0) return false;
    const auto count = static_cast<std::size_t>(length);
    if (quillscan::scan::copyable_length(ctx, query_buf, line, count, encoding) != count)
        return false;
    quillscan::scan::append_copied_lines(ctx, query_buf, line, count, encoding, standard_strings,
                                         cont);
    return true;
}

namespace quillscan::scan {

namespace {

// The bytes before the first one from 0x80 on, eight at a time.
std::size_t ascii_run(const char *text, std::size_t length) {
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if ((word & high_bits) != 0) break;
    }
    while (i < length && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

}  // namespace

std::size_t copyable_length(quill_scan_context *ctx, KXExpBuffer query_buf, const char *text,
                            std::size_t length, int encoding) {
#if QUILLSCAN_FAST_PATH
    // Mostly the condition is a statement's, and says no at once. A statement not yet begun
    // notes where it starts, which a scan does.
    const int condition = ctx->saved_condition;
    if (static_cast<unsigned>(condition) >= condition_count ||
        line_end_rows[condition].like_normal || !engine::rest_may_be_copied(condition))
        return 0;
    const context_storage *storage = storage_of(ctx);
    if (length == 0 || ctx->line_buffer != nullptr || ctx->expansion_stack != nullptr ||
        encoding != storage->checked_encoding || !engine::copies_ahead(ctx->engine) ||
        query_buf->len <= ctx->statement_start)
        return 0;
    // In an encoding that masks, only the bytes of multibyte characters are masked: the whole
    // lines before the first byte from 0x80 on are scanned as they stand.
    if (!storage->checked_safe) {
        std::size_t plain = ascii_run(text, length);
        if (plain < length) {
            while (plain > 0 && text[plain - 1] != '\n') --plain;
            length = plain;
        }
    }
    if (length == 0) return 0;
    // No stop, delimiter or pair spans a line feed, so each line of the bytes before the first
    // stop would be copied whole by its own scan.
    const char *stop = engine::copied_run_stop(ctx, condition, text, text + length, text);
    return static_cast<std::size_t>(stop - text);
#else
    (void)ctx;
    (void)query_buf;
    (void)text;
    (void)length;
    (void)encoding;
    return 0;
#endif
}

void append_copied_lines(quill_scan_context *ctx, KXExpBuffer query_buf, const char *text,
                         std::size_t length, int encoding, bool standard_strings,
                         continuation_kind *cont) {
    // What a set-up keeps, and a scan's own start.
    ctx->encoding = encoding;
    ctx->standard_strings = standard_strings;
    ctx->encoding_is_safe = storage_of(ctx)->checked_safe;
    ctx->output = query_buf;
    ctx->last_start_offset = -1;
    if (!kxsupport::append_fitting(query_buf, text, length))
        appendBinaryKXExpBuffer(query_buf, text, length);
    line_end(ctx, query_buf, cont);
}

}  // namespace quillscan::scan
