/* The matching engine: runs the generated rule tables over source buffers and hands each
 * token to its rule's action. Engine operations take the engine handle last.
 * Usable from C11 and C++. */
#ifndef QUILLSCAN_QUILLSCAN_ENGINE_H
#define QUILLSCAN_QUILLSCAN_ENGINE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a source buffer. */
enum {
    BUFFER_NEW = 0,        /* made or emptied, and its end not met since */
    BUFFER_NORMAL = 1,     /* its end has been reached */
    BUFFER_EOF_PENDING = 2 /* its stream ended while unmatched bytes were left */
};

/* One source the engine scans: data_count bytes followed by two NUL end markers. */
typedef struct source_buffer {
    FILE *in_stream;       /* stream refills read from; NULL for a buffer over memory */
    char *bytes;           /* data bytes, then the two NUL end markers */
    char *position;        /* resume point while another buffer is current */
    int32_t capacity;      /* data bytes the storage has room for, end markers not counted */
    int32_t data_count;    /* data bytes present; stale while the buffer is current */
    int32_t owns_bytes;    /* 1: bytes are released with the buffer and may grow */
    int32_t interactive;   /* 1: a refill reads one byte at a time up to a line feed */
    int32_t at_line_start; /* set when the buffer is made or emptied; not read by the engine */
    int32_t lineno;        /* for the accessors; the engine does not count lines */
    int32_t column;        /* for the accessors; the engine does not count columns */
    int32_t refill;        /* 1: the end of the data reads more from in_stream */
    int32_t status;        /* BUFFER_NEW, BUFFER_NORMAL or BUFFER_EOF_PENDING */
} source_buffer;

/* The state of one engine; nothing is shared between engines but the constant tables. */
typedef struct engine_state {
    void *extra;                  /* the owner (a scan context); handed to the actions */
    FILE *in_stream;              /* where refills read from; stdin when unset at the first run */
    FILE *out_stream;             /* stdout when unset at the first run; never written */
    size_t stack_top;             /* slot of the current buffer in buffer_stack */
    size_t stack_capacity;        /* slots in buffer_stack */
    source_buffer **buffer_stack; /* owned array of buffer handles; an empty slot is NULL */
    char held_byte;               /* the byte displaced by the NUL that ends the current token */
    int32_t data_count;           /* live copy of the current buffer's data_count */
    int32_t token_length;         /* bytes in the current token */
    char *position;               /* where the next match begins (just after the token) */
    int32_t initialized;          /* 0 until the first run of the matching loop */
    int32_t start_state;          /* the current condition k, held as its start state 2k+1 */
    int32_t debug;                /* for the accessors; nothing else reads it */
    char *token_text;             /* first byte of the current token, NUL-terminated in place */
    void *semantic_value;         /* first argument of the latest quill_yylex call */
} engine_state;

/* A new engine in *engine, the caller's until quill_yylex_destroy; 0 on success, 1 with errno
 * EINVAL (engine is NULL) or ENOMEM (*engine is then NULL). */
int quill_yylex_init(engine_state **engine);
/* The same, with extra set to owner. */
int quill_yylex_init_extra(void *owner, engine_state **engine);
/* Deletes every buffer still on the stack, then the engine; a buffer that a switch replaced
 * stays its maker's. Always 0. */
int quill_yylex_destroy(engine_state *engine);

/* A buffer over size bytes at base, the last two of which must be NUL; it becomes current.
 * The memory stays the caller's and must outlive the buffer. NULL when the markers are missing. */
source_buffer *quill_yy_scan_buffer(char *base, size_t size, engine_state *engine);
/* Makes buffer current; it resumes where it was left. A buffer already current is untouched. */
void quill_yy_switch_to_buffer(source_buffer *buffer, engine_state *engine);
/* Releases a buffer (NULL does nothing); when it was current, no buffer is current after. */
void quill_yy_delete_buffer(source_buffer *buffer, engine_state *engine);

/* Runs the matching loop until an action returns; returns that action's value. The actions
 * reach their scan context through extra; a first run with no buffer current reads in_stream. */
int quill_yylex(void *semantic_value, engine_state *engine);

/* ---- Stream buffers ------------------------------------------------------------------------
 * A stream buffer owns its storage and refills it from the engine's in_stream as matching
 * reaches the end of its data; a token longer than the storage makes it grow. Every failure
 * (no memory, a read error) ends the process with a message on standard error, status 2. */

/* A new, empty stream buffer over stream with room for capacity data bytes (1 or more; less
 * ends the process). It is not made current; the caller deletes it, or pops it once pushed. */
source_buffer *quill_yy_create_buffer(FILE *stream, int capacity, engine_state *engine);
/* Discards the buffer's data (NULL does nothing); a stream buffer then reads on from its stream.
 * The NULs go into the buffer's storage, also memory that the buffer does not own. */
void quill_yy_flush_buffer(source_buffer *buffer, engine_state *engine);
/* Empties the current buffer and makes it read from stream from now on, as a stream buffer;
 * with no buffer current, makes one of 16384 bytes. The stream stays the caller's. */
void quill_yyrestart(FILE *stream, engine_state *engine);

/* ---- Buffer stack --------------------------------------------------------------------------*/

/* Makes buffer current above the current one, which resumes where it was left once buffer is
 * popped. The engine owns a pushed buffer from then on. NULL does nothing. */
void quill_yypush_buffer_state(source_buffer *buffer, engine_state *engine);
/* Deletes the current buffer and makes the one below current, resuming where it was left.
 * Does nothing when no buffer is current. */
void quill_yypop_buffer_state(engine_state *engine);

/* ---- Buffers over copies -------------------------------------------------------------------
 * The copy belongs to the buffer and is released when the buffer is deleted; the new buffer
 * replaces the current one, as quill_yy_switch_to_buffer does. NUL bytes are scanned as data. */

/* A current buffer over a copy of the length bytes at start; a negative length ends the
 * process. start may be NULL when length is 0. */
source_buffer *quill_yy_scan_bytes(const char *start, int length, engine_state *engine);
/* The same for a NUL-terminated string, without its NUL; a string longer than INT_MAX bytes
 * ends the process. */
source_buffer *quill_yy_scan_string(const char *string, engine_state *engine);

/* ---- Accessors -----------------------------------------------------------------------------
 * Each reads or writes one field and nothing else. */

/* The owner pointer handed to the actions. */
void *quill_yyget_extra(engine_state *engine);
void quill_yyset_extra(void *owner, engine_state *engine);
/* The current buffer's line number, 0 when no buffer is current. Matching never changes it. */
int quill_yyget_lineno(engine_state *engine);
/* Writes the current buffer's line number; with no buffer current, ends the process. */
void quill_yyset_lineno(int lineno, engine_state *engine);
/* The current buffer's column, 0 when no buffer is current. Matching never changes it. */
int quill_yyget_column(engine_state *engine);
/* Writes the current buffer's column; with no buffer current, ends the process. */
void quill_yyset_column(int column, engine_state *engine);
/* The stream refills read from. Setting it leaves the current buffer's own stream alone, so
 * the next buffer made current (or this one again) brings its own back. */
FILE *quill_yyget_in(engine_state *engine);
void quill_yyset_in(FILE *stream, engine_state *engine);
/* An output stream kept for the caller; the engine never writes to it. */
FILE *quill_yyget_out(engine_state *engine);
void quill_yyset_out(FILE *stream, engine_state *engine);
/* The latest token: its length and its first byte (NUL-terminated while its action runs). */
int quill_yyget_leng(engine_state *engine);
char *quill_yyget_text(engine_state *engine);
/* A flag kept for the caller; nothing in the engine reads it. */
int quill_yyget_debug(engine_state *engine);
void quill_yyset_debug(int debug, engine_state *engine);
/* The first argument of the latest quill_yylex call; the next call overwrites what is set. */
void *quill_yyget_lval(engine_state *engine);
void quill_yyset_lval(void *semantic_value, engine_state *engine);

/* ---- Allocation hooks ----------------------------------------------------------------------
 * malloc, realloc and free, which the engine also uses: memory from either side may be
 * released by the other. The engine argument is not used. */
void *quill_yyalloc(size_t size, engine_state *engine);
void *quill_yyrealloc(void *memory, size_t size, engine_state *engine);
void quill_yyfree(void *memory, engine_state *engine);

#ifdef __cplusplus
}
#endif

#endif /* QUILLSCAN_QUILLSCAN_ENGINE_H */
