/* quillscan: the statement lexer of an interactive SQL terminal.
 *
 * A terminal hands the lexer one line at a time. The lexer copies the line's SQL text into the
 * caller's query buffer, substitutes the terminal's variables, and stops at a semicolon that
 * ends a statement, at a backslash that starts a terminal command, or at the end of the line,
 * reporting what the next line continues. Usable from C11 and C++. */
#ifndef QUILLSCAN_QUILLSCAN_H
#define QUILLSCAN_QUILLSCAN_H

#include <stdbool.h>
#include <stddef.h>

#include "kxsupport/kxsupport.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One per input stream; holds the lexical state that carries over between lines. Made by
 * quill_scan_create and released by quill_scan_destroy; one thread at a time uses it. */
typedef struct quill_scan_context quill_scan_context;

/* Why a scan call returned. */
typedef enum scan_outcome {
    OUTCOME_SEMICOLON = 0,  /* a statement ended with a semicolon (it is in the query buffer) */
    OUTCOME_BACKSLASH = 1,  /* a backslash begins a terminal command (it is not copied) */
    OUTCOME_INCOMPLETE = 2, /* line used up inside a construct or parentheses, or nothing kept */
    OUTCOME_LINE_END = 3    /* line used up outside every construct, with text in the buffer */
} scan_outcome;

/* What the next line continues. */
typedef enum continuation_kind {
    CONT_NONE = 0,         /* nothing */
    CONT_STATEMENT = 1,    /* a statement */
    CONT_COMMENT = 2,      /* a block comment */
    CONT_SINGLE_QUOTE = 3, /* a single-quoted literal */
    CONT_DOUBLE_QUOTE = 4, /* a double-quoted identifier */
    CONT_DOLLAR_QUOTE = 5, /* a dollar-quoted literal */
    CONT_PARENTHESIS = 6   /* an open parenthesis */
} continuation_kind;

/* The form in which a variable's value is asked for. */
typedef enum substitution_quoting {
    SUBST_AS_IS = 0,        /* the value as it stands (:name, :{?name}) */
    SUBST_AS_LITERAL = 1,   /* the value as a complete SQL string literal (:'name') */
    SUBST_AS_IDENTIFIER = 2 /* the value as a complete SQL quoted identifier (:"name") */
} substitution_quoting;

/* The caller's callbacks, read by the lexer and never written. The record is not copied: it
 * must outlive the context. */
typedef struct quill_scan_callbacks {
    /* The text to put in place of a variable reference: a new NUL-terminated string that the
     * lexer releases with free, or NULL when the variable has no value. May be NULL: then
     * nothing is ever substituted. name is valid only during the call. */
    char *(*lookup_variable)(const char *name, substitution_quoting quoting,
                             void *callback_context);
    /* Receives the warning on a recursive variable expansion (a printf-style format). May be
     * NULL; the warning is then dropped. */
    void (*report_error)(const char *fmt, ...);
    /* The text between backquotes in a command argument (quillscan_command.h; normal and
     * file-or-pipe modes), length bytes at command (NUL-terminated), valid only during the call.
     * Returns a new NUL-terminated string that the lexer releases with free, to stand in its
     * place, or NULL to keep the backquoted text as typed. May be NULL: the text then stays as
     * typed, with a warning through report_error. The library never runs anything itself. */
    char *(*run_backquoted)(const char *command, size_t length, void *callback_context);
} quill_scan_callbacks;

/* A new context with an empty lexical state and no line, owned by the caller until
 * quill_scan_destroy. callbacks may be NULL (nothing is substituted). Ends the process when
 * memory is exhausted. */
quill_scan_context *quill_scan_create(const quill_scan_callbacks *callbacks);

/* Sets the pointer passed as the last argument of lookup_variable. It stays the caller's;
 * the lexer never looks at it. */
void quill_scan_set_passthrough(quill_scan_context *ctx, void *callback_context);

/* Sets up a line when none is: length bytes at line, any values, read in place until finish
 * (the caller keeps them unchanged); encoding from cw_encoding_id; standard_strings: '...' keeps
 * backslashes plain. A length below 0 or above INT_MAX - 2 ends the process. */
void quill_scan_setup(quill_scan_context *ctx, const char *line, int length, int encoding,
                      bool standard_strings);

/* Scans on from where the last call stopped, appending to query_buf (the caller's; never
 * emptied here), and says why it stopped; *cont receives what the next line continues. With no
 * line set up it appends nothing and answers as at the end of an empty line. */
scan_outcome quill_scan(quill_scan_context *ctx, KXExpBuffer query_buf, continuation_kind *cont);

/* Ends the line: releases any variable expansions and the line's scan copy, which the context
 * keeps for the next line instead when it is at most 64 KiB (released by destroy). The lexical
 * state, the query and the caller's line bytes stay. With no line set up (or repeated) it does
 * nothing. */
void quill_scan_finish(quill_scan_context *ctx);

/* With no line set up: when the line, set up with these arguments, would be copied whole into
 * query_buf by the first scan, which would answer OUTCOME_INCOMPLETE at its end (a line inside
 * a comment, a literal or a function body that holds nothing ending it or needing a look),
 * appends it, sets *cont as that scan would, leaves the context as setting up, scanning and
 * finishing the line would, and returns true. Otherwise it changes nothing and returns false,
 * and the line is set up as usual. Reads no byte outside the length bytes at line. For a caller
 * whose lines are mostly such, as in a long body: their set-up, scan and finish are saved. Only
 * a line after one that ended inside a construct (CONT_COMMENT, CONT_SINGLE_QUOTE,
 * CONT_DOUBLE_QUOTE, CONT_DOLLAR_QUOTE) can be such; in an encoding whose characters the lexer
 * masks, only a line of ASCII is taken. */
bool quill_scan_append_whole_line(quill_scan_context *ctx, KXExpBuffer query_buf, const char *line,
                                  int length, int encoding, bool standard_strings,
                                  continuation_kind *cont);

/* Clears the lexical state: condition, parenthesis and comment depths, dollar-quote tag
 * (released), function-body levels. The line, any expansions and the options stay. */
void quill_scan_reset(quill_scan_context *ctx);

/* Returns to plain SQL after another lexer (a terminal's command lexer) used the context;
 * the parenthesis and comment depths, the dollar-quote tag and the function-body levels stay. */
void quill_scan_reselect_sql_lexer(quill_scan_context *ctx);

/* Options of the SQL lexer, a bit set; all are off in a new context, so a caller that sets
 * none scans as before. */
enum {
    QUILL_SCAN_SQL_BODIES = 1,        /* CREATE [OR REPLACE] FUNCTION|PROCEDURE ... BEGIN [ATOMIC]
                                       * ... END: semicolons inside the body end nothing */
    QUILL_SCAN_KEEP_LINE_COMMENTS = 2 /* a -- comment inside a statement is copied (one before the
                                       * statement's first byte is still left out) */
};

/* Sets the options (bits other than the ones above are ignored) from the next scan on; the
 * lexical state stays, except that turning QUILL_SCAN_SQL_BODIES off closes an open body. */
void quill_scan_set_options(quill_scan_context *ctx, unsigned options);
unsigned quill_scan_get_options(const quill_scan_context *ctx);

/* Offset in the caller's line of the first byte that the last quill_scan call appended to a
 * query buffer that was empty before it (so a script reader can report where a statement
 * starts in its file); -1 when that call found the buffer holding text or appended nothing.
 * When that byte came from a variable's value, the offset of the reference in the line. */
int quill_scan_last_start_offset(const quill_scan_context *ctx);

/* Offset in the caller's line of the next byte the context will read: where the last scan
 * or command-lexer call stopped (while a variable's value is being scanned, just past its
 * reference on the line); 0 with no line set up. Lets a caller say where the commands and
 * statements of its file lie. */
int quill_scan_line_offset(const quill_scan_context *ctx);

/* True when the last scan stopped inside a literal, identifier, comment or after U&'...'
 * (where a UESCAPE clause may follow); parentheses do not count. */
bool quill_scan_in_quote(const quill_scan_context *ctx);

/* Releases everything the context owns (line copy, expansions, engine), then the context;
 * NULL does nothing. The callbacks record, the line and the query buffer stay the caller's. */
void quill_scan_destroy(quill_scan_context *ctx);

#ifdef __cplusplus
}
#endif

#endif /* QUILLSCAN_QUILLSCAN_H */
