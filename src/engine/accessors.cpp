// Accessors for the engine's state: each reads or writes one field. The line number and column
// live in the current buffer, so their setters need one.
#include "buffer_state.h"
#include "engine_fatal.h"
#include "quillscan/quillscan_engine.h"

using quillscan::engine::current_buffer;
using quillscan::engine::yy_fatal_error;

// The answer follows the buffer stack: after a push or pop it is the count of whichever buffer is
// then current, and 0 when there is none.
extern "C" int quill_yyget_lineno(engine_state *engine) {
    const source_buffer *buffer = current_buffer(engine);
    return buffer != nullptr ? buffer->lineno : 0;
}

extern "C" void quill_yyset_lineno(int lineno, engine_state *engine) {
    source_buffer *buffer = current_buffer(engine);
    // With no buffer there is nowhere to keep the number, so this ends the process with status 2,
    // where the getter just returns 0.
    if (buffer == nullptr) yy_fatal_error("yyset_lineno called with no buffer");
    buffer->lineno = lineno;
}

extern "C" int quill_yyget_column(engine_state *engine) {
    const source_buffer *buffer = current_buffer(engine);
    return buffer != nullptr ? buffer->column : 0;
}

extern "C" void quill_yyset_column(int column, engine_state *engine) {
    source_buffer *buffer = current_buffer(engine);
    if (buffer == nullptr) yy_fatal_error("yyset_column called with no buffer");
    buffer->column = column;
}

extern "C" FILE *quill_yyget_in(engine_state *engine) {
    return engine->in_stream;
}

// The stream set here lasts only until load_buffer_state runs, on a push or a pop for instance,
// which replaces it with that buffer's own in_stream.
extern "C" void quill_yyset_in(FILE *stream, engine_state *engine) {
    engine->in_stream = stream;
}

extern "C" FILE *quill_yyget_out(engine_state *engine) {
    return engine->out_stream;
}

extern "C" void quill_yyset_out(FILE *stream, engine_state *engine) {
    engine->out_stream = stream;
}

// load_buffer_state moves token_text but leaves this length alone, so right after a buffer change
// the two do not describe one token.
extern "C" int quill_yyget_leng(engine_state *engine) {
    return engine->token_length;
}

// The pointer goes into the current buffer's bytes, not to a copy, so it must not be used once
// that buffer's memory is freed.
extern "C" char *quill_yyget_text(engine_state *engine) {
    return engine->token_text;
}

extern "C" int quill_yyget_debug(engine_state *engine) {
    return engine->debug;
}

extern "C" void quill_yyset_debug(int debug, engine_state *engine) {
    engine->debug = debug;
}

extern "C" void *quill_yyget_lval(engine_state *engine) {
    return engine->semantic_value;
}

// Only the pointer is stored; copy_rest overwrites it with the one its caller passes.
extern "C" void quill_yyset_lval(void *semantic_value, engine_state *engine) {
    engine->semantic_value = semantic_value;
}
