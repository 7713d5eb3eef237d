// Stream buffers: the two paths of the matching loop that read from a standard I/O stream
// (a first run with no buffer current, and the refill at the end of a stream buffer).
#pragma once

#include <cstdint>
#include <cstdio>

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

inline constexpr int32_t default_stream_capacity = 16384;  // a buffer the engine makes itself
inline constexpr int32_t largest_read = 8192;              // bytes one refill asks for

// note [32-bit sizes]: capacities and counts are signed 32-bit, and the storage holds two end
// markers more, so the largest capacity is INT32_MAX - 2. Size sums are formed in 64 bits and
// checked against it; none may wrap.
inline constexpr int32_t largest_stream_capacity = INT32_MAX - 2;

// A new, empty stream buffer over stream with room for capacity data bytes; not made current.
// A capacity below 1 or above largest_stream_capacity ends the process.
source_buffer *create_stream_buffer(std::FILE *stream, int32_t capacity, engine_state *engine);

// Empties a buffer: no data, two NULs, position at the start, status BUFFER_NEW.
void flush_buffer(source_buffer *buffer, engine_state *engine);

// Turns the current buffer (made when there is none) into an empty stream buffer over stream.
void restart(std::FILE *stream, engine_state *engine);

// The capacity a full stream buffer grows to: twice the old one, or an eighth more once
// doubling would pass the 32-bit range, at most largest_stream_capacity. 0 when it cannot
// grow any more.
int32_t grown_capacity(int32_t capacity);

enum class refill_outcome {
    more_data,     // the token's bytes start the storage, followed by new bytes
    last_match,    // the stream ended with a partial token: match it to the end of the data
    end_of_input,  // nothing was left and nothing came: the buffer was restarted
};

// Refills the current stream buffer, keeping the keep bytes of the token read so far.
refill_outcome refill_buffer(engine_state *engine, int32_t keep);

}  // namespace quillscan::engine
