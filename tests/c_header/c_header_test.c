/* Compiles every public header as C11 under -pedantic and runs one line through the lexer, so a
 * C caller's view of the interface is checked, not only its spelling. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_command.h"
#include "quillscan/quillscan_engine.h"
#include "quillscan/quillscan_script.h"
#include "quillscan/quillscan_shared.h"

/* An in-memory script for the reader: the handle is the rest of the text. */
static ptrdiff_t read_text(void *handle, char *buffer, size_t capacity) {
    const char **rest = (const char **)handle;
    size_t length = strlen(*rest);
    if (length > capacity) length = capacity;
    memcpy(buffer, *rest, length);
    *rest += length;
    return (ptrdiff_t)length;
}

/* The script reader: a statement sent by \g, a command, and the input's end. */
static int read_a_script(void) {
    const char *text = "select 1 \\g\n\\echo :v\n";
    quill_script_options options;
    quill_script *script;
    quill_script_source source;
    script_item item;
    int failures = 0;
    quill_script_options_init(&options);
    script = quill_script_create(&options);
    source.read = read_text;
    source.close = NULL;
    source.handle = (void *)&text;
    if (!quill_script_set_variable(script, "v", "x")) ++failures;
    quill_script_add_input(script, "c.sql", source);
    if (!quill_script_next(script, &item) || item.kind != ITEM_STATEMENT ||
        strcmp(item.text, "select 1 ") != 0 || item.sent_by == NULL ||
        strcmp(item.sent_by, "g") != 0 || item.start != 0 || item.end != 9)
        ++failures;
    if (!quill_script_next(script, &item) || item.kind != ITEM_COMMAND ||
        strcmp(item.name, "g") != 0)
        ++failures;
    if (!quill_script_next(script, &item) || item.kind != ITEM_COMMAND ||
        strcmp(item.name, "echo") != 0 || item.arg_count != 1 || strcmp(item.args[0], "x") != 0 ||
        item.first_line != 2)
        ++failures;
    if (!quill_script_next(script, &item) || item.kind != ITEM_INPUT_END || item.inside_if)
        ++failures;
    if (quill_script_next(script, &item)) ++failures;
    quill_script_destroy(script);
    if (failures != 0) fprintf(stderr, "script reader: %d failures\n", failures);
    return failures;
}

int main(void) {
    const quill_scan_callbacks callbacks = {NULL, NULL, NULL};
    quill_scan_context *ctx = quill_scan_create(&callbacks);
    KXExpBuffer query = createKXExpBuffer();
    const char line[] = "select 1; select 2";
    continuation_kind cont = CONT_NONE;
    int failures = 0;

    quill_scan_setup(ctx, line, (int)strlen(line), cw_encoding_id("UTF8"), true);
    if (quill_scan(ctx, query, &cont) != OUTCOME_SEMICOLON || cont != CONT_NONE ||
        strcmp(query->data, "select 1;") != 0) {
        fprintf(stderr, "first statement: got \"%s\"\n", query->data);
        ++failures;
    }
    resetKXExpBuffer(query);
    if (quill_scan(ctx, query, &cont) != OUTCOME_LINE_END || cont != CONT_STATEMENT ||
        strcmp(query->data, "select 2") != 0) {
        fprintf(stderr, "second statement: got \"%s\"\n", query->data);
        ++failures;
    }
    if (ctx->paren_level != 0 || quill_scan_in_quote(ctx)) ++failures;
    if (quill_scan_last_start_offset(ctx) != 10) ++failures;
    quill_scan_set_options(ctx, QUILL_SCAN_SQL_BODIES | QUILL_SCAN_KEEP_LINE_COMMENTS);
    if (quill_scan_get_options(ctx) != 3u) ++failures;
    quill_scan_finish(ctx);

    /* A command and the SQL after it. */
    {
        const char command_line[] = "\\echo 'a b' \\\\ select 3;";
        command_text name;
        command_text arg;
        command_arg_quoting quoting = ARG_UNQUOTED;
        resetKXExpBuffer(query);
        quill_scan_setup(ctx, command_line, (int)strlen(command_line), cw_encoding_id("UTF8"),
                         true);
        if (quill_scan(ctx, query, &cont) != OUTCOME_BACKSLASH) ++failures;
        name = quill_command_read_name(ctx);
        arg = quill_command_read_arg(ctx, ARG_NORMAL, false, &quoting);
        if (strcmp(name.bytes, "echo") != 0 || arg.bytes == NULL || strcmp(arg.bytes, "a b") != 0 ||
            quoting != ARG_SINGLE_QUOTED) {
            fprintf(stderr, "command: got \"%s\" \"%s\"\n", name.bytes,
                    arg.bytes != NULL ? arg.bytes : "(none)");
            ++failures;
        }
        free(name.bytes);
        free(arg.bytes);
        if (quill_command_end(ctx) != COMMAND_END_DOUBLE_SLASH) ++failures;
        if (quill_scan(ctx, query, &cont) != OUTCOME_SEMICOLON ||
            strcmp(query->data, "select 3;") != 0 || quill_scan_line_offset(ctx) != 24)
            ++failures;
        quill_scan_finish(ctx);
    }
    quill_scan_destroy(ctx);
    destroyKXExpBuffer(query);
    failures += read_a_script();
    return failures == 0 ? 0 : 1;
}
