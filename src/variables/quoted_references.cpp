// Quoted and tested references: :'name', :"name" and :{?name} put the lookup's text (or TRUE /
// FALSE) straight into the output. Nothing substituted here is scanned, so nothing in it can
// end a statement, open a literal or refer to another variable.
#include <cstdlib>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_shared.h"
#include "statement_start.h"

namespace {

// The value of the variable named by length bytes at name, or null when there is none (or
// no lookup). The extracted name is released here.
char *look_up(quill_scan_context *ctx, const char *name, int length, substitution_quoting quoting) {
    char *copy = quillscan_extract_substring(ctx, name, length);
    char *value = nullptr;
    if (ctx->callbacks != nullptr && ctx->callbacks->lookup_variable != nullptr)
        value = ctx->callbacks->lookup_variable(copy, quoting, ctx->callback_context);
    std::free(copy);
    return value;
}

}  // namespace

extern "C" void quillscan_escape_variable(quill_scan_context *ctx, const char *text, int length,
                                          substitution_quoting quoting) {
    // The token is a colon, an opening quote, the name and a closing quote.
    if (char *value = look_up(ctx, text + 2, length - 3, quoting)) {
        if (ctx->start_pending && *value != '\0') quillscan::scan::note_statement_start(ctx, text);
        appendKXExpBufferStr(ctx->output, value);
        std::free(value);
        return;
    }
    quillscan_emit(ctx, text, length);
}

extern "C" void quillscan_test_variable(quill_scan_context *ctx, const char *text, int length) {
    // The token is a colon, an opening brace, a question mark, the name and a closing brace.
    // The value itself is not looked at: a variable set to the empty text is defined. TRUE and
    // FALSE lie outside the line, so the statement's start is noted at the token.
    if (ctx->start_pending) quillscan::scan::note_statement_start(ctx, text);
    if (char *value = look_up(ctx, text + 3, length - 4, SUBST_AS_IS)) {
        std::free(value);
        quillscan_emit(ctx, "TRUE", 4);
        return;
    }
    quillscan_emit(ctx, "FALSE", 5);
}
