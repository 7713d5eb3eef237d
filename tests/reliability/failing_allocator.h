// A test-only allocator override: malloc, calloc and realloc of the whole test process, which
// behave as usual until a test asks one of them to fail once, after a given number of calls.
#pragma once

namespace quillscan::testing {

enum class allocation {
    malloc,   // malloc, and so cw_malloc, cw_strdup and the engine's records
    calloc,   // calloc, and so cw_malloc0 and the engine state and its stack array
    realloc,  // realloc: growing text buffers, stream storage and the buffer stack
};

// The call of that kind after `skip` more such calls returns null; calls after it succeed.
void fail_allocation(allocation kind, int skip = 0);

}  // namespace quillscan::testing
