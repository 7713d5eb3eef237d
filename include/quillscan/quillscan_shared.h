/* What a terminal's command lexer needs to work on the same context as the SQL lexer: the
 * context's definition and the helpers that copy token text, manage the variable expansion
 * stack and substitute quoted and tested references. Usable from C11 and C++. */
#ifndef QUILLSCAN_QUILLSCAN_SHARED_H
#define QUILLSCAN_QUILLSCAN_SHARED_H

#include <stdbool.h>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the matching loop returns to the scan call. */
typedef enum lex_result {
    LEX_END_OF_INPUT = 0, /* the line is used up */
    LEX_SEMICOLON = 1,    /* a statement-ending semicolon was copied */
    LEX_BACKSLASH = 2     /* a backslash starts a terminal command */
} lex_result;

/* One variable's value while it is scanned; the expansion stack links them newest first. */
typedef struct expansion_entry {
    source_buffer *engine_buffer; /* reads scan_text; owned, deleted at pop */
    char *scan_text;              /* masked copy of the value plus two NULs; owned */
    char *original_text;          /* unmasked copy; owned; NULL in a safe encoding */
    char *variable_name;          /* owned copy; NULL for an unnamed push (no recursion test) */
    struct expansion_entry *next; /* the entry pushed before this one, or NULL */
} expansion_entry;

/* The scan context, defined here for a command lexer that works on it. Fields in this order;
 * each comment names the owner or the invariant. Only quill_scan_create and quill_scan_destroy
 * make and release it. */
struct quill_scan_context {
    engine_state *engine;                  /* owned; its extra points back here */
    KXExpBuffer output;                    /* the caller's query buffer of the scan in progress */
    expansion_entry *expansion_stack;      /* owned; top entry, or NULL when empty */
    source_buffer *line_buffer;            /* owned; engine buffer over line_scan_text */
    char *line_scan_text;                  /* owned; the line's scan text (length + 2 bytes) */
    const char *line_text;                 /* the caller's line, read only, until finish */
    int encoding;                          /* client encoding given to set-up */
    bool encoding_is_safe;                 /* true: nothing is masked or restored */
    bool standard_strings;                 /* true: '...' treats backslashes as plain bytes */
    const char *current_scan_text;         /* scan text of the current source */
    const char *current_original_text;     /* original text of the current source */
    int saved_condition;                   /* condition (0..11) the next matching run starts in */
    int paren_level;                       /* open parentheses of the statement, never below 0 */
    int comment_level;                     /* depth of nested block comments inside the outermost */
    char *dollar_tag;                      /* owned; delimiter of the open dollar quote, or NULL */
    const quill_scan_callbacks *callbacks; /* the caller's; must outlive the context */
    void *callback_context;                /* the caller's; last argument of lookup_variable */
    unsigned options;                      /* QUILL_SCAN_* bits; see quill_scan_set_options */
    int body_watch;                        /* function-head word awaited; 0: words not watched */
    int body_level;                        /* open levels of a function body, never below 0 */
    size_t statement_start;                /* query length where the statement began */
    bool start_pending;                    /* scan found the query empty; nothing appended yet */
    int last_start_offset;                 /* what quill_scan_last_start_offset answers */
    int reference_offset;                  /* line offset of the reference being expanded */
};

/* Builds the scan text of a source (length bytes, two NULs, continuation bytes masked as 0xFF
 * in an unsafe encoding) in *scan_text; returns a new, current engine buffer over it. The caller
 * owns both (quill_yy_delete_buffer, then free); a length outside 0..INT_MAX-2 ends the process. */
source_buffer *quillscan_prepare_buffer(quill_scan_context *ctx, const char *text, int length,
                                        char **scan_text);

/* Appends length bytes of token text to ctx->output, masked bytes restored from the original.
 * text must lie in the current source's scan text, or hold no 0xFF byte; neither is checked. */
void quillscan_emit(quill_scan_context *ctx, const char *text, int length);

/* A new NUL-terminated copy of length bytes of token text, masked bytes restored; the caller
 * releases it with free. text must lie as for quillscan_emit. */
char *quillscan_extract_substring(quill_scan_context *ctx, const char *text, int length);

/* ---- Variable expansion stack --------------------------------------------------------------
 * The current source is the top entry, or the line when the stack is empty. */

/* Makes a copy of text (NUL-terminated; it stays the caller's) the current source, as the new
 * top entry, under a copy of name (NULL: it never counts as a recursion). Matching goes on at
 * its first byte; the source below keeps its position. A text of 2 GiB or more ends the process. */
void quillscan_push_new_buffer(quill_scan_context *ctx, const char *text, const char *name);

/* Removes and releases the top entry (nothing happens when the stack is empty). Makes no source
 * current: call quillscan_select_top_buffer before matching, emitting or extracting again. */
void quillscan_pop_buffer_stack(quill_scan_context *ctx);

/* Makes the top entry the current source, or the line when the stack is empty (which needs a
 * line set up). */
void quillscan_select_top_buffer(quill_scan_context *ctx);

/* True when some entry of the stack was pushed under exactly this name (case matters); false
 * for an empty stack. name is NUL-terminated and stays the caller's. */
bool quillscan_var_is_current_source(const quill_scan_context *ctx, const char *name);

/* ---- Quoted and tested references ---------------------------------------------------------
 * Both append to ctx->output, which the caller sets when it is outside a scan call. */

/* Substitutes :'name' or :"name" (text, length: the whole token, at least 3 bytes, lying as for
 * quillscan_emit): appends what lookup_variable returns for quoting, and frees it, or the token
 * unchanged when there is no value. */
void quillscan_escape_variable(quill_scan_context *ctx, const char *text, int length,
                               substitution_quoting quoting);

/* Substitutes :{?name} (text, length: the whole token, at least 4 bytes, lying as for
 * quillscan_emit): appends TRUE when the variable has a value, FALSE otherwise (or with no
 * lookup_variable). */
void quillscan_test_variable(quill_scan_context *ctx, const char *text, int length);

#ifdef __cplusplus
}
#endif

#endif /* QUILLSCAN_QUILLSCAN_SHARED_H */
