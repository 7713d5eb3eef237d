// The command lexer's ways of adding to an argument: token text into another buffer, letters
// lowered for identifiers, a variable's value, an escape's byte, the caller's text for a
// backquoted command, and an open quote's piece as typed.
#pragma once

#include <cstdlib>
#include <cstring>

#include "command_call.h"

namespace quillscan::commands {

// Appends token text with its real bytes to buffer instead of the argument.
inline void append_to(quill_scan_context *ctx, KXExpBuffer buffer, const char *text, int length) {
    KXExpBuffer argument = ctx->output;
    ctx->output = buffer;
    quillscan_emit(ctx, text, length);
    ctx->output = argument;
}

inline char lowered(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Identifier mode lowers unquoted ASCII letters only. A token's letters are told on the scan
// text, where a masked trail byte is 0xFF and so never taken for one.
inline void append_lowered_token(quill_scan_context *ctx, command_call &call, const char *token,
                                 int length) {
    char *real = quillscan_extract_substring(ctx, token, length);
    for (int i = 0; i < length; ++i)
        if (token[i] >= 'A' && token[i] <= 'Z') real[i] = lowered(token[i]);
    appendBinaryKXExpBuffer(&call.text, real, static_cast<size_t>(length));
    std::free(real);
}

// A value in identifier mode is read as a typed identifier would be: letters lowered outside
// double quotes, the quotes removed, "" inside them one quote. It is not masked, so in an
// unsafe encoding its characters are stepped over whole.
inline void append_as_identifier(const quill_scan_context *ctx, command_call &call,
                                 const char *value) {
    const size_t length = std::strlen(value);
    bool quoted = false;
    for (size_t i = 0; i < length;) {
        const size_t character =
            ctx->encoding_is_safe ? 1 : static_cast<size_t>(KXmblen(value + i, ctx->encoding));
        if (character > 1) {
            const size_t n = character < length - i ? character : length - i;
            appendBinaryKXExpBuffer(&call.text, value + i, n);
            i += n;
            continue;
        }
        const char byte = value[i++];
        if (byte == '"') {
            if (quoted && i < length && value[i] == '"') {
                appendKXExpBufferChar(&call.text, '"');
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        appendKXExpBufferChar(&call.text, quoted ? byte : lowered(byte));
    }
}

inline void append_value(const quill_scan_context *ctx, command_call &call, const char *value) {
    if (call.mode == ARG_IDENTIFIER) {
        append_as_identifier(ctx, call, value);
    } else {
        appendKXExpBufferStr(&call.text, value);
    }
}

inline char control_byte(char letter) {
    switch (letter) {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'b':
            return '\b';
        case 'r':
            return '\r';
        default:  // the rule admits only n, t, b, r and f
            return '\f';
    }
}

inline int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return digit - 'A' + 10;
}

// The backquoted text is the caller's to run; without a caller that does (or in ARG_NO_EVAL),
// it stays as typed, quotes included.
inline void run_backquoted(quill_scan_context *ctx, command_call &call) {
    const quill_scan_callbacks *callbacks = ctx->callbacks;
    if (call.evaluate && callbacks != nullptr && callbacks->run_backquoted != nullptr) {
        if (char *output = callbacks->run_backquoted(call.backquoted.data, call.backquoted.len,
                                                     ctx->callback_context)) {
            appendKXExpBufferStr(&call.text, output);
            std::free(output);
            return;
        }
    } else if (call.evaluate && callbacks != nullptr && callbacks->report_error != nullptr) {
        callbacks->report_error("backquoted command not run, kept as typed: `%s`\n",
                                call.backquoted.data);
    }
    call.text.len = call.piece_start;
    call.text.data[call.text.len] = '\0';
    appendBinaryKXExpBuffer(&call.text, call.typed.data, call.typed.len);
}

// A quote still open at the end of the line: its piece goes in as typed, from the quote on.
inline void close_open_quote(quill_scan_context *ctx, command_call &call) {
    const quill_scan_callbacks *callbacks = ctx->callbacks;
    if (call.evaluate && callbacks != nullptr && callbacks->report_error != nullptr)
        callbacks->report_error("unterminated quoted string\n");
    call.quote_left_open = true;
    call.text.len = call.piece_start;
    call.text.data[call.text.len] = '\0';
    appendBinaryKXExpBuffer(&call.text, call.typed.data, call.typed.len);
}

}  // namespace quillscan::commands
