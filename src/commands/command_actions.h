// The command lexer's actions. Each takes the context, the engine and the call's record, and
// returns engine::action_continues to let matching go on, or a call_result that ends the call.
#pragma once

#include <cstdlib>

#include "command_call.h"
#include "command_conditions.h"
#include "command_text.h"
#include "rule_hooks.h"
#include "token_actions.h"

namespace quillscan::commands {

using engine::action_continues;
using engine::token_length;
using engine::token_text;

// ---- The name ----------------------------------------------------------------------------

inline int name_bytes(quill_scan_context *ctx, engine_state *engine, command_call &) {
    quillscan_emit(ctx, token_text(engine), token_length(engine));
    return action_continues;
}

// The blank or backslash after the name is left to the arguments.
inline int name_end(quill_scan_context *, engine_state *engine, command_call &) {
    engine::give_back(engine, 0);
    return text_complete;
}

// ---- Between arguments -------------------------------------------------------------------

inline int skip_blanks(quill_scan_context *, engine_state *, command_call &) {
    return action_continues;
}

// "\\": the rest of the line is SQL. Left in place until the command is ended, so that every
// later read of an argument finds the same end.
inline int double_slash(quill_scan_context *, engine_state *engine, command_call &call) {
    call.end = COMMAND_END_DOUBLE_SLASH;
    if (!call.ending) engine::give_back(engine, 0);
    return no_argument;
}

// The backslash that begins the next command is always left for the SQL lexer to return.
inline int next_command(quill_scan_context *, engine_state *engine, command_call &call) {
    call.end = COMMAND_END_BACKSLASH;
    engine::give_back(engine, 0);
    return no_argument;
}

// In file-or-pipe mode a leading | takes the rest of the line; anywhere else it is text.
inline int pipe_or_argument(quill_scan_context *, engine_state *engine, command_call &call) {
    engine::give_back(engine, 0);
    if (call.mode == ARG_FILE_PIPE) {
        call.started = true;
        call.rest_of_line = true;
        engine::enter(engine, WHOLE_LINE);
    } else {
        engine::enter(engine, IN_ARG);
    }
    return action_continues;
}

inline int argument_begins(quill_scan_context *, engine_state *engine, command_call &) {
    engine::give_back(engine, 0);
    engine::enter(engine, IN_ARG);
    return action_continues;
}

// ---- Unquoted pieces ---------------------------------------------------------------------

inline void begin_piece(command_call &call, command_arg_quoting quoting) {
    if (call.started) return;
    call.started = true;
    call.quoting = quoting;
}

inline int unquoted_text(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    begin_piece(call, ARG_UNQUOTED);
    if (call.mode == ARG_IDENTIFIER) {
        append_lowered_token(ctx, call, token_text(engine), token_length(engine));
    } else {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    }
    call.unquoted_end = call.text.len;
    return action_continues;
}

// A blank or a backslash ends the argument; it is read again by the next call.
inline int argument_ends(quill_scan_context *, engine_state *engine, command_call &) {
    engine::give_back(engine, 0);
    return text_complete;
}

// Opens a quoted piece: the bytes it adds to the argument are counted from here, and what was
// typed is kept beside them for a quote that the line leaves open.
inline void open_piece(quill_scan_context *ctx, engine_state *engine, command_call &call,
                       command_arg_quoting quoting, int condition) {
    begin_piece(call, quoting);
    call.piece_start = call.text.len;
    resetKXExpBuffer(&call.typed);
    append_to(ctx, &call.typed, token_text(engine), token_length(engine));
    engine::enter(engine, condition);
}

inline int open_single_quote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    open_piece(ctx, engine, call, ARG_SINGLE_QUOTED, IN_SINGLE_QUOTE);
    return action_continues;
}

inline int open_double_quote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    open_piece(ctx, engine, call, ARG_DOUBLE_QUOTED, IN_DOUBLE_QUOTE);
    if (call.mode != ARG_IDENTIFIER) appendKXExpBufferChar(&call.text, '"');
    return action_continues;
}

inline int open_backquote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    open_piece(ctx, engine, call, ARG_BACKQUOTED, IN_BACKQUOTE);
    resetKXExpBuffer(&call.backquoted);
    return action_continues;
}

// ---- Variables ---------------------------------------------------------------------------
// Outside quotes only, and never in ARG_NO_EVAL, where a reference stays as typed and no
// callback is called.

// :name — the value goes in as it stands, not scanned again, so a value cannot start another
// argument or command. A variable that the SQL lexer is expanding (the command came from its
// value) is refused as the SQL lexer refuses it.
inline int plain_variable(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    begin_piece(call, ARG_UNQUOTED);
    const quill_scan_callbacks *callbacks = ctx->callbacks;
    if (!call.evaluate || callbacks == nullptr || callbacks->lookup_variable == nullptr) {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
        return action_continues;
    }
    char *name = quillscan_extract_substring(ctx, token_text(engine) + 1, token_length(engine) - 1);
    char *value = callbacks->lookup_variable(name, SUBST_AS_IS, ctx->callback_context);
    if (value == nullptr) {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    } else if (quillscan_var_is_current_source(ctx, name)) {
        if (callbacks->report_error != nullptr)
            callbacks->report_error("skipping recursive expansion of variable \"%s\"\n", name);
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    } else {
        append_value(ctx, call, value);
    }
    std::free(value);
    std::free(name);
    return action_continues;
}

inline int literal_variable(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    begin_piece(call, ARG_UNQUOTED);
    if (!call.evaluate) {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    } else {
        quillscan_escape_variable(ctx, token_text(engine), token_length(engine), SUBST_AS_LITERAL);
    }
    return action_continues;
}

// In identifier mode the quoted identifier's quotes are removed as typed ones would be.
inline int identifier_variable(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    begin_piece(call, ARG_UNQUOTED);
    if (!call.evaluate) {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    } else if (call.mode != ARG_IDENTIFIER) {
        quillscan_escape_variable(ctx, token_text(engine), token_length(engine),
                                  SUBST_AS_IDENTIFIER);
    } else {
        KXExpBufferData quoted;
        initKXExpBuffer(&quoted);
        ctx->output = &quoted;
        quillscan_escape_variable(ctx, token_text(engine), token_length(engine),
                                  SUBST_AS_IDENTIFIER);
        ctx->output = &call.text;
        append_value(ctx, call, quoted.data);
        termKXExpBuffer(&quoted);
    }
    return action_continues;
}

inline int tested_variable(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    begin_piece(call, ARG_UNQUOTED);
    if (!call.evaluate) {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    } else {
        quillscan_test_variable(ctx, token_text(engine), token_length(engine));
    }
    return action_continues;
}

// A reference broken off before its closing byte: the colon alone, the rest read again.
inline int lone_colon(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    begin_piece(call, ARG_UNQUOTED);
    engine::give_back(engine, 1);
    quillscan_emit(ctx, token_text(engine), 1);
    call.unquoted_end = call.text.len;
    return action_continues;
}

// ---- '...' -------------------------------------------------------------------------------

// Every token of a quoted piece is also kept as typed (command_call::typed).
inline void keep_typed(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    append_to(ctx, &call.typed, token_text(engine), token_length(engine));
}

inline int close_single_quote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    engine::enter(engine, IN_ARG);
    return action_continues;
}

inline int doubled_single_quote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    appendKXExpBufferChar(&call.text, '\'');
    return action_continues;
}

inline int control_escape(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    appendKXExpBufferChar(&call.text, control_byte(token_text(engine)[1]));
    return action_continues;
}

// \ and one to three octal digits: the byte of that value, taken modulo 256 (\777 is 0xFF).
inline int octal_escape(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    int value = 0;
    for (int i = 1; i < token_length(engine); ++i)
        value = value * 8 + (token_text(engine)[i] - '0');
    appendKXExpBufferChar(&call.text, static_cast<char>(value & 0xFF));
    return action_continues;
}

inline int hex_escape(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    int value = 0;
    for (int i = 2; i < token_length(engine); ++i)
        value = value * 16 + hex_value(token_text(engine)[i]);
    appendKXExpBufferChar(&call.text, static_cast<char>(value));
    return action_continues;
}

// A backslash before any other byte stands for that byte; a masked trail byte comes out as
// its real byte, and the rest of its character follows as quoted text.
inline int plain_escape(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    quillscan_emit(ctx, token_text(engine) + 1, 1);
    return action_continues;
}

inline int quoted_text(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    quillscan_emit(ctx, token_text(engine), token_length(engine));
    return action_continues;
}

// ---- "..." -------------------------------------------------------------------------------

inline int close_double_quote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    if (call.mode != ARG_IDENTIFIER) appendKXExpBufferChar(&call.text, '"');
    engine::enter(engine, IN_ARG);
    return action_continues;
}

inline int doubled_double_quote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    if (call.mode == ARG_IDENTIFIER) {
        appendKXExpBufferChar(&call.text, '"');
    } else {
        quillscan_emit(ctx, token_text(engine), token_length(engine));
    }
    return action_continues;
}

inline int double_quoted_text(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    return quoted_text(ctx, engine, call);
}

// ---- `...` -------------------------------------------------------------------------------

inline int close_backquote(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    engine::enter(engine, IN_ARG);
    run_backquoted(ctx, call);
    return action_continues;
}

inline int backquoted_text(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    keep_typed(ctx, engine, call);
    append_to(ctx, &call.backquoted, token_text(engine), token_length(engine));
    return action_continues;
}

// ---- The rest of the line ----------------------------------------------------------------

inline int whole_line_text(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    call.started = true;
    quillscan_emit(ctx, token_text(engine), token_length(engine));
    return action_continues;
}

// ---- The end of a source -----------------------------------------------------------------

// A used-up variable value is popped and the text below goes on in the same condition, as for
// the SQL lexer; the end of the line ends the name, the argument or the arguments. A quote that
// is still open ends there, its piece as typed.
inline int end_of_input(quill_scan_context *ctx, engine_state *engine, command_call &call) {
    if (ctx->expansion_stack != nullptr) {
        quillscan_pop_buffer_stack(ctx);
        quillscan_select_top_buffer(ctx);
        return action_continues;
    }
    switch (engine::current_condition(engine)) {
        case ARG_START:
            call.end = COMMAND_END_LINE;
            return no_argument;
        case IN_SINGLE_QUOTE:
        case IN_DOUBLE_QUOTE:
        case IN_BACKQUOTE:
            close_open_quote(ctx, call);
            engine::enter(engine, IN_ARG);
            return text_complete;
        default:
            return text_complete;
    }
}

}  // namespace quillscan::commands
