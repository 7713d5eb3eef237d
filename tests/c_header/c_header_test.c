/* Compiles every public header as C11 under -pedantic and runs one line through the lexer, so a
 * C caller's view of the interface is checked, not only its spelling. */
#include <stdio.h>
#include <string.h>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_engine.h"
#include "quillscan/quillscan_shared.h"

int main(void) {
    const quill_scan_callbacks callbacks = {NULL, NULL};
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
    quill_scan_destroy(ctx);
    destroyKXExpBuffer(query);
    return failures == 0 ? 0 : 1;
}
