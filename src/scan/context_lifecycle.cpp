// The life of a scan context: creation, per-line set-up and finish, resetting the lexical state,
// the lexer's options and what the last scan noted, and destruction.
#include <cstdlib>

#include "buffer_state.h"
#include "conditions.h"
#include "context_storage.h"
#include "function_body_actions.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_shared.h"
#include "scan_fatal.h"

extern "C" quill_scan_context *quill_scan_create(const quill_scan_callbacks *callbacks) {
    auto *storage = static_cast<quillscan::scan::context_storage *>(
        cw_malloc0(sizeof(quillscan::scan::context_storage)));
    quill_scan_context *ctx = &storage->context;
    ctx->callbacks = callbacks;
    // Like every other allocation of the lexer, this one does not come back without memory.
    if (quill_yylex_init(&ctx->engine) != 0)
        quillscan::scan::scan_fatal("quillscan: out of memory for the matching engine\n");
    quill_yyset_extra(ctx, ctx->engine);
    quill_scan_reset(ctx);
    ctx->last_start_offset = -1;
    storage->checked_encoding = 0;
    storage->checked_safe = cw_valid_server_encoding_id(0) != 0;
    return ctx;
}

extern "C" void quill_scan_set_passthrough(quill_scan_context *ctx, void *callback_context) {
    ctx->callback_context = callback_context;
}

namespace {

// A terminal sets up every line in the same encoding: its safety is looked up on a change, out
// of the set-up's way, which then goes on with the answer at hand.
[[gnu::noinline]] void setup_in_new_encoding(quill_scan_context *ctx, const char *line, int length,
                                             int encoding, bool standard_strings) {
    quillscan::scan::context_storage *storage = quillscan::scan::storage_of(ctx);
    storage->checked_encoding = encoding;
    storage->checked_safe = cw_valid_server_encoding_id(encoding) != 0;
    quill_scan_setup(ctx, line, length, encoding, standard_strings);
}

}  // namespace

extern "C" void quill_scan_setup(quill_scan_context *ctx, const char *line, int length,
                                 int encoding, bool standard_strings) {
    const quillscan::scan::context_storage *storage = quillscan::scan::storage_of(ctx);
    if (encoding != storage->checked_encoding) [[unlikely]]
        return setup_in_new_encoding(ctx, line, length, encoding, standard_strings);
    ctx->encoding = encoding;
    ctx->standard_strings = standard_strings;
    ctx->encoding_is_safe = storage->checked_safe;
    quillscan::scan::prepare_line(ctx, line, length);
}

extern "C" void quill_scan_finish(quill_scan_context *ctx) {
    while (ctx->expansion_stack != nullptr) quillscan_pop_buffer_stack(ctx);
    // The next line reuses the scan text and the record when it fits (context_storage.h).
    quillscan::scan::keep_line_storage(ctx);
}

extern "C" void quill_scan_reset(quill_scan_context *ctx) {
    ctx->saved_condition = quillscan::NORMAL;
    ctx->paren_level = 0;
    ctx->comment_level = 0;
    std::free(ctx->dollar_tag);
    ctx->dollar_tag = nullptr;
    // The query may still hold text; its statement is then not watched (note [body words]).
    ctx->body_level = 0;
    ctx->body_watch = quillscan::rules::sql_bodies_on(ctx) ? quillscan::rules::awaiting_create
                                                           : quillscan::rules::watching_nothing;
}

extern "C" void quill_scan_set_options(quill_scan_context *ctx, unsigned options) {
    options &= QUILL_SCAN_SQL_BODIES | QUILL_SCAN_KEEP_LINE_COMMENTS;
    const bool bodies_before = quillscan::rules::sql_bodies_on(ctx);
    ctx->options = options;
    // Turned on inside a statement, the bodies option looks at the next word as a first one,
    // which the text already in the query then refuses.
    if (quillscan::rules::sql_bodies_on(ctx) != bodies_before)
        quillscan::rules::begin_statement(ctx, ctx->statement_start);
}

extern "C" unsigned quill_scan_get_options(const quill_scan_context *ctx) {
    return ctx->options;
}

extern "C" int quill_scan_last_start_offset(const quill_scan_context *ctx) {
    return ctx->last_start_offset;
}

extern "C" void quill_scan_reselect_sql_lexer(quill_scan_context *ctx) {
    ctx->saved_condition = quillscan::NORMAL;
}

extern "C" int quill_scan_line_offset(const quill_scan_context *ctx) {
    if (ctx->line_buffer == nullptr) return 0;
    // The line's live position is the engine's while the line is current (note [live copies]);
    // under a variable's value it is the resume point the line keeps, just past the reference.
    const engine_state *engine = ctx->engine;
    const char *position = quillscan::engine::current_buffer(engine) == ctx->line_buffer
                               ? engine->position
                               : ctx->line_buffer->position;
    return static_cast<int>(position - ctx->line_scan_text);
}

extern "C" bool quill_scan_in_quote(const quill_scan_context *ctx) {
    return ctx->saved_condition != quillscan::NORMAL;
}

extern "C" void quill_scan_destroy(quill_scan_context *ctx) {
    if (ctx == nullptr) return;
    quill_scan_finish(ctx);
    quill_scan_reset(ctx);
    quill_yylex_destroy(ctx->engine);
    quillscan::scan::release_spares(ctx);
    std::free(quillscan::scan::storage_of(ctx));
}
