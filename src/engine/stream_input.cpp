// Stream buffers and their refill: reading a standard I/O stream in blocks (or byte by byte for
// an interactive buffer), growing the storage when a token outgrows it.
#include "stream_input.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include "buffer_state.h"
#include "engine_fatal.h"

namespace quillscan::engine {

namespace {

// Resets a buffer to read from stream; errno is kept, so callers see it unchanged.
void init_buffer(source_buffer *buffer, std::FILE *stream, engine_state *engine) {
    int saved_errno = errno;
    flush_buffer(buffer, engine);
    buffer->in_stream = stream;
    buffer->refill = 1;
    if (buffer != current_buffer(engine)) {
        buffer->lineno = 1;
        buffer->column = 0;
    }
    buffer->interactive = 0;
    errno = saved_errno;
}

// Reads at most max bytes into to; returns the count. End of file is a count of 0.
int32_t read_stream(source_buffer *buffer, engine_state *engine, char *to, int32_t max) {
    std::FILE *stream = engine->in_stream;
    if (buffer->interactive) {
        int32_t count = 0;
        int c = EOF;
        while (count < max && (c = std::getc(stream)) != EOF && c != '\n')
            to[count++] = static_cast<char>(c);
        if (c == '\n') to[count++] = '\n';
        if (c == EOF && std::ferror(stream)) yy_fatal_error("input in flex scanner failed");
        return count;
    }
    for (;;) {
        errno = 0;
        std::size_t count = std::fread(to, 1, static_cast<std::size_t>(max), stream);
        if (count > 0) {
            // A block read cut short by a signal keeps what it read but leaves the error
            // indicator set; left so, it would make the next read's end of file look like
            // a failure.
            if (std::ferror(stream) && errno == EINTR) std::clearerr(stream);
            return static_cast<int32_t>(count);
        }
        if (!std::ferror(stream)) return 0;
        if (errno != EINTR) yy_fatal_error("input in flex scanner failed");
        errno = 0;
        std::clearerr(stream);
    }
}

}  // namespace

int32_t grown_capacity(int32_t capacity) {
    int64_t old = capacity;
    int64_t next = old * 2 <= INT32_MAX ? old * 2 : old + old / 8;
    if (next <= old) next = old + 1;  // storage with no room at all: doubling 0 gives nothing
    if (next > largest_stream_capacity) next = largest_stream_capacity;
    return next > old ? static_cast<int32_t>(next) : 0;
}

source_buffer *create_stream_buffer(std::FILE *stream, int32_t capacity, engine_state *engine) {
    // Below 1 the growth rule could never make room; above the limit the storage size would
    // not fit its 32-bit field (note [32-bit sizes]).
    if (capacity < 1 || capacity > largest_stream_capacity)
        yy_fatal_error("bad buffer size in yy_create_buffer()");
    auto *buffer = static_cast<source_buffer *>(std::malloc(sizeof(source_buffer)));
    if (buffer == nullptr) yy_fatal_error("out of dynamic memory in yy_create_buffer()");
    buffer->capacity = capacity;
    buffer->bytes = static_cast<char *>(std::malloc(static_cast<std::size_t>(capacity) + 2));
    if (buffer->bytes == nullptr) yy_fatal_error("out of dynamic memory in yy_create_buffer()");
    buffer->owns_bytes = 1;
    init_buffer(buffer, stream, engine);
    return buffer;
}

void flush_buffer(source_buffer *buffer, engine_state *engine) {
    if (buffer == nullptr) return;
    buffer->data_count = 0;
    buffer->bytes[0] = '\0';
    buffer->bytes[1] = '\0';
    buffer->position = buffer->bytes;
    buffer->at_line_start = 1;
    buffer->status = BUFFER_NEW;
    if (buffer == current_buffer(engine)) load_buffer_state(engine);
}

void restart(std::FILE *stream, engine_state *engine) {
    if (current_buffer(engine) == nullptr) {
        ensure_buffer_stack(engine);
        engine->buffer_stack[engine->stack_top] =
            create_stream_buffer(engine->in_stream, default_stream_capacity, engine);
    }
    init_buffer(current_buffer(engine), stream, engine);
    load_buffer_state(engine);
}

refill_outcome refill_buffer(engine_state *engine, int32_t keep) {
    source_buffer *buffer = current_buffer(engine);
    char *source = engine->token_text;
    for (int32_t i = 0; i < keep; ++i) buffer->bytes[i] = source[i];

    int32_t count = 0;
    if (buffer->status == BUFFER_EOF_PENDING) {
        buffer->data_count = engine->data_count = 0;
    } else {
        int32_t room = buffer->capacity - keep - 1;
        while (room <= 0) {
            if (!buffer->owns_bytes) yy_fatal_error("fatal error - scanner input buffer overflow");
            int32_t capacity = grown_capacity(buffer->capacity);
            if (capacity == 0) yy_fatal_error("fatal error - scanner input buffer overflow");
            std::ptrdiff_t offset = engine->position - buffer->bytes;
            char *grown = static_cast<char *>(
                std::realloc(buffer->bytes, static_cast<std::size_t>(capacity) + 2));
            if (grown == nullptr) yy_fatal_error("fatal error - scanner input buffer overflow");
            buffer->bytes = grown;
            buffer->capacity = capacity;
            engine->position = grown + offset;
            room = buffer->capacity - keep - 1;
        }
        int32_t max = room < largest_read ? room : largest_read;
        count = read_stream(buffer, engine, buffer->bytes + keep, max);
        buffer->data_count = engine->data_count = count;
    }

    refill_outcome outcome;
    if (count == 0 && keep == 0) {
        outcome = refill_outcome::end_of_input;
        restart(engine->in_stream, engine);
    } else if (count == 0) {
        outcome = refill_outcome::last_match;
        buffer->status = BUFFER_EOF_PENDING;
    } else {
        outcome = refill_outcome::more_data;
    }

    // A read never asks for more than the room left, so this cannot happen while reads keep
    // to their limit; the sizes are still formed in 64 bits (note [32-bit sizes]).
    int64_t filled = int64_t{keep} + count;
    if (filled > buffer->capacity) {
        int64_t size = filled + count / 2;
        if (size - 2 > largest_stream_capacity)
            yy_fatal_error("out of dynamic memory in yy_get_next_buffer()");
        char *grown =
            static_cast<char *>(std::realloc(buffer->bytes, static_cast<std::size_t>(size)));
        if (grown == nullptr) yy_fatal_error("out of dynamic memory in yy_get_next_buffer()");
        buffer->bytes = grown;
        buffer->capacity = static_cast<int32_t>(size - 2);
    }
    engine->data_count = keep + count;
    buffer->bytes[engine->data_count] = '\0';
    buffer->bytes[engine->data_count + 1] = '\0';
    engine->token_text = buffer->bytes;
    return outcome;
}

}  // namespace quillscan::engine

using namespace quillscan::engine;

extern "C" source_buffer *quill_yy_create_buffer(FILE *stream, int capacity, engine_state *engine) {
    return create_stream_buffer(stream, capacity, engine);
}

extern "C" void quill_yy_flush_buffer(source_buffer *buffer, engine_state *engine) {
    flush_buffer(buffer, engine);
}

extern "C" void quill_yyrestart(FILE *stream, engine_state *engine) {
    restart(stream, engine);
}
