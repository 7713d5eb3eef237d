// Creation and release of an engine state, and the owner pointer; the switch of its fast path.
#include <cerrno>
#include <cstdlib>

#include "buffer_state.h"
#include "engine_storage.h"
#include "quillscan/quillscan_engine.h"

extern "C" int quill_yylex_init(engine_state **engine) {
    if (engine == nullptr) {
        errno = EINVAL;
        return 1;
    }
    using quillscan::engine::engine_storage;
    auto *storage = static_cast<engine_storage *>(std::calloc(1, sizeof(engine_storage)));
    if (storage == nullptr) {
        *engine = nullptr;
        errno = ENOMEM;
        return 1;
    }
#if QUILLSCAN_FAST_PATH
    storage->fast = quillscan::fast_path::best_settings();
#endif
    *engine = &storage->state;
    return 0;
}

extern "C" int quill_yylex_init_extra(void *owner, engine_state **engine) {
    if (quill_yylex_init(engine) != 0) return 1;
    (*engine)->extra = owner;
    return 0;
}

extern "C" int quill_yylex_destroy(engine_state *engine) {
    using quillscan::engine::current_buffer;
    // Buffers still stacked belong to the engine; a buffer replaced by a switch is its maker's.
    while (source_buffer *buffer = current_buffer(engine)) {
        quill_yy_delete_buffer(buffer, engine);
        engine->buffer_stack[engine->stack_top] = nullptr;
        if (engine->stack_top > 0) --engine->stack_top;
        if (current_buffer(engine) != nullptr) quillscan::engine::load_buffer_state(engine);
    }
    std::free(engine->buffer_stack);
    std::free(engine);
    return 0;
}

extern "C" void *quill_yyget_extra(engine_state *engine) {
    return engine->extra;
}

extern "C" void quill_yyset_extra(void *owner, engine_state *engine) {
    engine->extra = owner;
}

namespace quillscan::engine {

void use_fast_path(engine_state *engine, bool on) {
    storage_of(engine)->fast.on = on && QUILLSCAN_FAST_PATH != 0;
}

}  // namespace quillscan::engine
