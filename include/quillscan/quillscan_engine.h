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

/* A new engine in *engine; 0 on success, 1 with errno EINVAL (engine is NULL) or ENOMEM. */
int quill_yylex_init(engine_state **engine);
/* The same, with extra set to owner. */
int quill_yylex_init_extra(void *owner, engine_state **engine);
/* Deletes every buffer still on the stack, then the engine. Always 0. */
int quill_yylex_destroy(engine_state *engine);

/* A buffer over size bytes at base, the last two of which must be NUL; it becomes current.
 * The memory stays the caller's and must outlive the buffer. NULL when the markers are missing. */
source_buffer *quill_yy_scan_buffer(char *base, size_t size, engine_state *engine);
/* Makes buffer current; it resumes where it was left. A buffer already current is untouched. */
void quill_yy_switch_to_buffer(source_buffer *buffer, engine_state *engine);
/* Releases a buffer (NULL does nothing); when it was current, no buffer is current after. */
void quill_yy_delete_buffer(source_buffer *buffer, engine_state *engine);

/* Runs the matching loop until an action returns; returns that action's value. */
int quill_yylex(void *semantic_value, engine_state *engine);

/* The owner pointer handed to the actions. */
void *quill_yyget_extra(engine_state *engine);
void quill_yyset_extra(void *owner, engine_state *engine);

#ifdef __cplusplus
}
#endif

#endif /* QUILLSCAN_QUILLSCAN_ENGINE_H */
