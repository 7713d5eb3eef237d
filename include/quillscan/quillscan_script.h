/* The script reader: runs a script as a terminal does (sending commands, conditionals,
 * includes, variables, settings that change lexing) and yields what the terminal would send,
 * one item at a time. Memory stays bounded by the longest line and statement. C11 and C++. */
#ifndef QUILLSCAN_QUILLSCAN_SCRIPT_H
#define QUILLSCAN_QUILLSCAN_SCRIPT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "quillscan/quillscan.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct quill_script quill_script;

/* What a source's read returns when nothing can be read yet but more will come (bytes that
 * arrive from an event loop, a socket, a stream of chunks): see quill_script_waiting. */
#define QUILL_SCRIPT_READ_WAIT (-2)

/* Where a script's bytes come from. */
typedef struct quill_script_source {
    /* Reads up to capacity bytes into buffer: the count, 0 at the end, -1 on a read error
     * (errno says why; the reader reports it as a diagnostic and ends that input), or
     * QUILL_SCRIPT_READ_WAIT. */
    ptrdiff_t (*read)(void *handle, char *buffer, size_t capacity);
    void (*close)(void *handle); /* called once when the reader is done with it; may be NULL */
    void *handle;                /* the source's own; handed to read and close */
} quill_script_source;

/* Opens an include file for \i / \ir. path is as resolved by the reader (relative to the working
 * directory for \i, to the including file's directory for \ir). Fills *source and *identity (a
 * new string, freed by the reader with free, naming the file whatever path reached it: two paths
 * of one file give equal identities; NULL: the path is the identity) and returns 0, or returns
 * an errno value. */
typedef int (*quill_script_open_fn)(const char *path, quill_script_source *source, char **identity,
                                    void *user);

/* Include files nest at most this deep; one more is an error, as a cycle is. */
#define QUILL_SCRIPT_MAX_INCLUDE_DEPTH 32

typedef struct quill_script_options {
    int encoding;                      /* client encoding (cw_encoding_id); default UTF8 */
    bool standard_strings;             /* default true */
    bool follow_includes;              /* default false: \i and \ir are reported as commands only */
    bool sql_bodies;                   /* BEGIN ATOMIC ... END bodies keep their semicolons;
                                        * default true */
    bool keep_line_comments;           /* -- comments inside a statement are kept; default true */
    quill_script_open_fn open_include; /* NULL: the default, which opens files */
    /* Text of backquoted command arguments (see quill_scan_callbacks.run_backquoted); NULL:
     * kept as typed, with a warning diagnostic. */
    char *(*run_backquoted)(const char *command, size_t length, void *user);
    void *user; /* handed to open_include, run_backquoted and lookup_variable */
    /* The text for a reference to a variable the table does not hold, in the form asked (as
     * quill_scan_callbacks.lookup_variable: the quoted forms carry their own quotes): a new
     * string, released with free, or NULL for none. Called only where a terminal looks a
     * variable up: never in a conditional branch that is not taken. NULL: the table alone. */
    char *(*lookup_variable)(const char *name, substitution_quoting quoting, void *user);
} quill_script_options;

/* Fills *options with the defaults above. */
void quill_script_options_init(quill_script_options *options);

typedef enum script_item_kind {
    ITEM_STATEMENT = 0,  /* a statement as the terminal sends it */
    ITEM_COMMAND = 1,    /* a backslash command that was acted on or passed through */
    ITEM_DATA_ROW = 2,   /* one row of the data after COPY ... FROM STDIN (without line feed) */
    ITEM_DATA_END = 3,   /* the end of a data block (its \. line, or the end of the input) */
    ITEM_DIAGNOSTIC = 4, /* a warning or error about a place in the script */
    ITEM_INPUT_END = 5   /* an input (a file given, or an include) is read to its end; open
                          * and inside_if say what it ended inside, first_line where that began */
} script_item_kind;

typedef enum script_severity {
    SEVERITY_WARNING = 0,   /* the output is as the terminal's would be */
    SEVERITY_ERROR = 1,     /* a command failed (as in a terminal); the run goes on */
    SEVERITY_INCOMPLETE = 2 /* the output misses something (an include not read, a cycle, depth) */
} script_severity;

/* One item. Every pointer stays valid until the next quill_script_next or destroy. */
typedef struct script_item {
    script_item_kind kind;
    const char *file; /* display name of the file it comes from */
    long first_line;  /* 1-based; for commands and diagnostics the line */
    long last_line;   /* where it ended (the semicolon's or command's line) */
    int64_t start;    /* byte offset in file of its first source byte */
    int64_t end;      /* one past its last source byte */
    const char *text; /* statement: its bytes; command: as typed, backslash included;
                       * data row: the row; data end: the end line as read ("" when the
                       * input ended first); diagnostic: the message; input end: "" */
    size_t length;    /* bytes at text */
    /* statement */
    bool terminated;        /* sent (by ';' or a sending command); false: the input ended first */
    const char *sent_by;    /* ";" or the sending command's name ("g", "gset"); NULL when not */
    continuation_kind open; /* what the input ended inside (CONT_NONE when sent) */
    bool data_follows;      /* COPY ... FROM STDIN / \copy ... from stdin: data rows come next */
    /* command */
    const char *name;   /* the name after the backslash */
    size_t name_length; /* bytes at name (a name may hold a NUL byte) */
    size_t arg_count;
    const char *const *args; /* after substitution and quote processing */
    const size_t *arg_lengths;
    /* diagnostic */
    script_severity severity;
    /* input end */
    bool inside_if; /* the input ended inside an \if (first_line: that \if's line) */
    int depth;      /* include depth of the input the item comes from (0: a given one) */
    long open_line; /* input end: where the construct or parenthesis named by open began (0
                     * when open is CONT_NONE or CONT_STATEMENT) */
    int encoding;   /* the client encoding its text is in: the one its line was read in, which
                     * \encoding and SET client_encoding change from the next line on */
} script_item;

/* A new reader with options copied (NULL: the defaults). */
quill_script *quill_script_create(const quill_script_options *options);
void quill_script_destroy(quill_script *script);

/* The variable table (\set, \unset, -v): names and values are copied. set returns false for an
 * invalid name. get returns NULL for an unset variable; the pointer is valid until the table
 * changes. */
bool quill_script_set_variable(quill_script *script, const char *name, const char *value);
void quill_script_unset_variable(quill_script *script, const char *name);
const char *quill_script_get_variable(const quill_script *script, const char *name);

/* Appends an input to read after those added before; file is its display name (copied) and,
 * for \ir, the path its directory is taken from. The reader closes the source when done.
 * Inputs may also be added once every earlier one is read (quill_script_next said false). */
void quill_script_add_input(quill_script *script, const char *file, quill_script_source source);
/* The same for length bytes in memory, read in place without a copy: they stay the caller's and
 * must stay unchanged until the reader has yielded this input's end (or is destroyed). */
void quill_script_add_bytes(quill_script *script, const char *file, const char *bytes,
                            size_t length);

/* The same for a file the reader opens itself (the default opener); false with errno set when
 * it cannot be opened (nothing is added). */
bool quill_script_add_file(quill_script *script, const char *path);

/* The next item in *item: true, or false when every input is read (or \q ended the run), or
 * when a source's read said QUILL_SCRIPT_READ_WAIT before an item was complete. */
bool quill_script_next(quill_script *script, script_item *item);

/* True when the last quill_script_next said false because a source had nothing to read yet:
 * nothing read is lost, and calling quill_script_next again, once the source has more, goes
 * on where the reader stopped (the read is asked again). False after any other call. */
bool quill_script_waiting(const quill_script *script);

/* What the next line read would continue (for a prompt): CONT_NONE, CONT_STATEMENT, a
 * construct, or CONT_PARENTHESIS. While a conditional branch is not taken, *skipping (may be
 * NULL) is true. Meant to be called from a read callback. */
continuation_kind quill_script_continuation(const quill_script *script, bool *skipping);

/* True while the next line read is a row of COPY data (for a prompt). */
bool quill_script_reading_data(const quill_script *script);

/* True when \q, or an error under ON_ERROR_STOP, ended the run: later inputs are not read. */
bool quill_script_stopped(const quill_script *script);

/* The client encoding (cw_encoding_id) the next line read is lexed in: the option's, or what
 * \encoding, SET client_encoding or SET NAMES last changed it to (for a caller that decodes
 * the items' bytes). */
int quill_script_encoding(const quill_script *script);

/* Whether length bytes at text are well formed in the encoding: whole characters with lead and
 * trail bytes in the encoding's ranges (what the reader checks before quoting a value; a tool
 * can tell UTF-8 text from other bytes with it). */
bool quill_script_text_is_valid(const char *text, size_t length, int encoding);

#ifdef __cplusplus
}
#endif

#endif /* QUILLSCAN_QUILLSCAN_SCRIPT_H */
