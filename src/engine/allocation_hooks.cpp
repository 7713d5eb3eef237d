// Allocation hooks: the standard allocator, which the engine's own operations use too, so
// memory may pass between a caller and the engine in either direction.
#include <cstdlib>

#include "quillscan/quillscan_engine.h"

extern "C" void *quill_yyalloc(size_t size, engine_state *) {
    return std::malloc(size);
}

extern "C" void *quill_yyrealloc(void *memory, size_t size, engine_state *) {
    return std::realloc(memory, size);
}

extern "C" void quill_yyfree(void *memory, engine_state *) {
    std::free(memory);
}
