/* The terminal's command lexer: after quill_scan returned OUTCOME_BACKSLASH, reads the
 * command's name and arguments from the same context, then hands the line back to the SQL
 * lexer (the sequence is in docs/command_lexer.md). Usable from C11 and C++. */
#ifndef QUILLSCAN_QUILLSCAN_COMMAND_H
#define QUILLSCAN_QUILLSCAN_COMMAND_H

#include <stdbool.h>
#include <stddef.h>

#include "quillscan/quillscan.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How the next argument is read. */
typedef enum command_arg_mode {
    ARG_NORMAL = 0,     /* blanks separate; quotes, escapes, variables and backquotes processed */
    ARG_IDENTIFIER = 1, /* as normal, then unquoted letters lowered, double quotes removed */
    ARG_WHOLE_LINE = 2, /* the rest of the line as typed, blanks at both ends trimmed */
    ARG_FILE_PIPE = 3,  /* a file name as in normal mode, or '|' and the rest of the line */
    ARG_NO_EVAL = 4     /* read without substitution and without calling any callback */
} command_arg_mode;

/* How an argument was written; a joined argument (a'b'"c") reports the first piece's kind. */
typedef enum command_arg_quoting {
    ARG_UNQUOTED = 0,      /* no quotes */
    ARG_SINGLE_QUOTED = 1, /* '...' */
    ARG_DOUBLE_QUOTED = 2, /* "..." */
    ARG_BACKQUOTED = 3     /* `...` */
} command_arg_quoting;

/* Where the command's arguments ended. */
typedef enum command_end {
    COMMAND_END_LINE = 0,        /* the end of the line */
    COMMAND_END_BACKSLASH = 1,   /* an unquoted backslash: the next command starts there */
    COMMAND_END_DOUBLE_SLASH = 2 /* "\\": the rest of the line is SQL */
} command_end;

/* Text handed out by the command lexer: bytes (NUL-terminated; may hold NUL bytes) owned by
 * the caller, released with free. */
typedef struct command_text {
    char *bytes;   /* NULL when there is nothing (no name, no more arguments) */
    size_t length; /* bytes before the terminating NUL */
} command_text;

/* Reads the command name just after the backslash outcome: the bytes up to a blank, a
 * backslash or the end of the line, with their real bytes in an unsafe encoding. An empty name
 * gives bytes "" (not NULL). Read it first: it begins a new command. */
command_text quill_command_read_name(quill_scan_context *ctx);

/* Reads the next argument in mode; bytes NULL when the command has no more arguments (an
 * unquoted backslash, "\\" or the end of the line comes first). *quoting (may be NULL)
 * receives how it was written. drop_semicolon drops one unquoted trailing ';' (as for \d t;).
 * An unterminated quote ends at the end of the line, its piece as typed from the quote on,
 * with a warning through report_error (none in ARG_NO_EVAL). Variables are looked up through
 * lookup_variable and their values put in unscanned; a variable the SQL lexer is expanding
 * at the time is kept as typed, with the SQL lexer's warning. */
command_text quill_command_read_arg(quill_scan_context *ctx, command_arg_mode mode,
                                    bool drop_semicolon, command_arg_quoting *quoting);

/* True when the last argument quill_command_read_arg returned ended inside a quote that the
 * line left open (and so holds that piece as typed). */
bool quill_command_quote_left_open(const quill_scan_context *ctx);

/* Reads and drops the rest of the command's arguments without evaluation and without callbacks. */
void quill_command_skip_rest(quill_scan_context *ctx);

/* Ends the command (skipping what arguments are left, without evaluation) and reselects the
 * SQL lexer, which scans on from where the command ended on the same line: at the next
 * command's backslash (the next quill_scan then returns OUTCOME_BACKSLASH at once, but for
 * \; and \:, which it copies as ';' and ':' and scans on), after "\\", or at the end of
 * the line. */
command_end quill_command_end(quill_scan_context *ctx);

#ifdef __cplusplus
}
#endif

#endif /* QUILLSCAN_QUILLSCAN_COMMAND_H */
