// The command lexer's interface: each call runs the command rule set's tables on the context's
// current source, from where the SQL lexer or the last call stopped, until an action ends it.
#include <cstdlib>
#include <cstring>

#include "command_actions.h"
#include "command_tables.h"
#include "engine_fatal.h"
#include "table_set.h"

namespace quillscan::commands {

namespace {

constexpr engine::table_set command_set{
    command_tables::yy_ec,
    command_tables::yy_walk,
    command_tables::yy_accept,
    command_tables::walk_row_shift,
    command_tables::end_of_buffer_action,
    command_tables::first_end_of_input_action,
};
static_assert(command_tables::end_of_buffer_action == end_of_buffer_action &&
              command_tables::first_end_of_input_action == first_end_of_input_action);

// The rule list expanded a second time, into the switch from rule number to action.
int command_action(engine_state *engine, int action) {
    auto *ctx = static_cast<quill_scan_context *>(engine->extra);
    command_call &call = *call_of(ctx);
    // clang-format off
    switch (action) {
#define QS_RULE(number, conditions, pattern, act) \
    case number: return act(ctx, engine, call);
#include "command_rules.def"
#undef QS_RULE
    }
    // clang-format on
    if (action >= first_end_of_input_action && action < first_end_of_input_action + condition_count)
        return end_of_input(ctx, engine, call);
    if (action == highest_rule + 1) engine::yy_fatal_error("flex scanner jammed");
    engine::yy_fatal_error("fatal flex scanner internal error--no action found");
}

// Sets up a call's record; released by finish_call.
command_call new_call(command_arg_mode mode) {
    command_call call{};
    call.mode = mode;
    call.evaluate = mode != ARG_NO_EVAL;
    call.quoting = ARG_UNQUOTED;
    call.end = COMMAND_END_LINE;
    initKXExpBuffer(&call.text);
    initKXExpBuffer(&call.typed);
    initKXExpBuffer(&call.backquoted);
    return call;
}

// Runs the tables from condition on the current source: the top variable value, or the line.
int run(quill_scan_context *ctx, command_call &call, int condition) {
    if (ctx->line_buffer == nullptr) return no_argument;  // nothing set up: nothing to read
    scan::context_storage *storage = scan::storage_of(ctx);
    KXExpBuffer query = ctx->output;
    storage->command_in_progress = &call;
    ctx->output = &call.text;
    source_buffer *source =
        ctx->expansion_stack != nullptr ? ctx->expansion_stack->engine_buffer : ctx->line_buffer;
    quill_yy_switch_to_buffer(source, ctx->engine);
    const int result = engine::run_table_set(ctx->engine, command_set, condition, command_action);
    ctx->output = query;
    storage->command_in_progress = nullptr;
    if (result == no_argument) {
        storage->command_ended = true;
        storage->command_end_kind = call.end;
    }
    return result;
}

// Hands the argument to the caller (or nothing) and releases the rest of the record.
command_text finish_call(command_call &call, bool has_text) {
    termKXExpBuffer(&call.typed);
    termKXExpBuffer(&call.backquoted);
    if (!has_text) {
        termKXExpBuffer(&call.text);
        return {nullptr, 0};
    }
    return {call.text.data, call.text.len};
}

bool is_blank(char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Whole-line text loses the blanks at both ends.
void trim_blanks(KXExpBuffer text) {
    size_t from = 0;
    while (from < text->len && is_blank(text->data[from])) ++from;
    size_t to = text->len;
    while (to > from && is_blank(text->data[to - 1])) --to;
    std::memmove(text->data, text->data + from, to - from);
    text->len = to - from;
    text->data[text->len] = '\0';
}

}  // namespace

}  // namespace quillscan::commands

using namespace quillscan::commands;

extern "C" command_text quill_command_read_name(quill_scan_context *ctx) {
    quillscan::scan::storage_of(ctx)->command_ended = false;
    command_call call = new_call(ARG_NORMAL);
    run(ctx, call, COMMAND_NAME);
    return finish_call(call, true);
}

extern "C" command_text quill_command_read_arg(quill_scan_context *ctx, command_arg_mode mode,
                                               bool drop_semicolon, command_arg_quoting *quoting) {
    if (quoting != nullptr) *quoting = ARG_UNQUOTED;
    quillscan::scan::storage_of(ctx)->command_quote_open = false;
    if (quillscan::scan::storage_of(ctx)->command_ended) return {nullptr, 0};
    command_call call = new_call(mode);
    const bool whole_line = mode == ARG_WHOLE_LINE;
    call.started = whole_line;
    if (run(ctx, call, whole_line ? WHOLE_LINE : ARG_START) == no_argument || !call.started)
        return finish_call(call, false);
    quillscan::scan::storage_of(ctx)->command_quote_open = call.quote_left_open;
    if (whole_line || call.rest_of_line) {
        // The rest of the line is used up: later reads find no more arguments.
        trim_blanks(&call.text);
        quillscan::scan::storage_of(ctx)->command_ended = true;
        quillscan::scan::storage_of(ctx)->command_end_kind = COMMAND_END_LINE;
        if (whole_line && call.text.len == 0) return finish_call(call, false);
    }
    if (drop_semicolon && call.unquoted_end == call.text.len && call.text.len != 0 &&
        call.text.data[call.text.len - 1] == ';')
        call.text.data[--call.text.len] = '\0';
    if (quoting != nullptr) *quoting = call.quoting;
    return finish_call(call, true);
}

extern "C" bool quill_command_quote_left_open(const quill_scan_context *ctx) {
    return quillscan::scan::storage_of(const_cast<quill_scan_context *>(ctx))->command_quote_open;
}

extern "C" void quill_command_skip_rest(quill_scan_context *ctx) {
    for (;;) {
        command_text arg = quill_command_read_arg(ctx, ARG_NO_EVAL, false, nullptr);
        if (arg.bytes == nullptr) return;
        std::free(arg.bytes);
    }
}

extern "C" command_end quill_command_end(quill_scan_context *ctx) {
    // Reading on in ARG_NO_EVAL until no argument is left finds the end again wherever an
    // earlier read stopped, and with ending set takes a "\\" that earlier reads left in place.
    for (;;) {
        command_call call = new_call(ARG_NO_EVAL);
        call.ending = true;
        const int result = run(ctx, call, ARG_START);
        finish_call(call, false);
        if (result == no_argument || ctx->line_buffer == nullptr) {
            quillscan::scan::storage_of(ctx)->command_ended = false;
            quill_scan_reselect_sql_lexer(ctx);
            return ctx->line_buffer == nullptr ? COMMAND_END_LINE : call.end;
        }
    }
}
