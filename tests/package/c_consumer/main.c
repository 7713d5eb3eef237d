/* A C11 program built against the installed package through pkg-config alone: a statement over
 * two lines with a variable in it, and a command whose argument is that variable, checked
 * against what the lexer must produce. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_command.h"
#include "quillscan/quillscan_shared.h"

/* Drives one scan context through two SQL lines and then a command line, each between a setup and
   a finish, with one query buffer gathering the text. The context carries the open parenthesis
   from the first line to the second, and the passthrough set on it comes back here as the value of
   n. Failed checks are added up and decide the exit status. */
static char *lookup(const char *name, substitution_quoting quoting, void *passthrough) {
    const char *value = strcmp(name, "n") == 0 ? (const char *)passthrough : NULL;
    (void)quoting;
    return value != NULL ? cw_strdup(value) : NULL; /* the lexer frees it */
}

/* Yields 1 for a failure, so main can sum the results and still run the later checks. */
static int check(const char *what, int ok) {
    if (!ok) fprintf(stderr, "c consumer: %s\n", what);
    return ok ? 0 : 1;
}

int main(void) {
    const quill_scan_callbacks callbacks = {lookup, NULL, NULL};
    const char *lines[] = {"select (:n,", "2); select 3"};
    quill_scan_context *ctx = quill_scan_create(&callbacks);
    KXExpBuffer query = createKXExpBuffer();
    continuation_kind cont = CONT_NONE;
    int failures = 0;

    quill_scan_set_passthrough(ctx, "41");
    quill_scan_setup(ctx, lines[0], (int)strlen(lines[0]), cw_encoding_id("UTF8"), true);
    failures += check("first line", quill_scan(ctx, query, &cont) == OUTCOME_INCOMPLETE &&
                                        cont == CONT_PARENTHESIS && ctx->paren_level == 1);
    quill_scan_finish(ctx);

    /* The lines are handed over without a line feed, so the caller puts it in: "select (41," and
       "2);" become "select (41,\n2);". */
    appendKXExpBufferChar(query, '\n');
    quill_scan_setup(ctx, lines[1], (int)strlen(lines[1]), cw_encoding_id("UTF8"), true);
    failures += check("statement", quill_scan(ctx, query, &cont) == OUTCOME_SEMICOLON &&
                                       strcmp(query->data, "select (41,\n2);") == 0);
    /* Empties only the output; the scan position stays behind the semicolon, so the next call goes
       on with "select 3" without a new setup. */
    resetKXExpBuffer(query);
    failures += check("rest of the line", quill_scan(ctx, query, &cont) == OUTCOME_LINE_END &&
                                              cont == CONT_STATEMENT &&
                                              strcmp(query->data, "select 3") == 0);
    quill_scan_finish(ctx);

    {
        const char *command = "\\echo :n";
        command_text arg;
        quill_scan_setup(ctx, command, (int)strlen(command), cw_encoding_id("UTF8"), true);
        failures += check("backslash", quill_scan(ctx, query, &cont) == OUTCOME_BACKSLASH);
        /* The name has to be read before the argument; its bytes belong to the caller even when
           unused. */
        free(quill_command_read_name(ctx).bytes);
        arg = quill_command_read_arg(ctx, ARG_NORMAL, false, NULL);
        failures += check("argument", arg.bytes != NULL && strcmp(arg.bytes, "41") == 0);
        free(arg.bytes);
        failures += check("end", quill_command_end(ctx) == COMMAND_END_LINE);
        quill_scan_finish(ctx);
    }
    quill_scan_destroy(ctx);
    destroyKXExpBuffer(query);
    if (failures == 0) puts("c consumer: ok");
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
