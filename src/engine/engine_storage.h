// What quill_yylex_init allocates: the engine state as callers see it, then what the engine
// keeps for itself (its fast path's settings).
#pragma once

#include "fast_path/fast_path.h"
#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

struct engine_storage {
    engine_state state;        // first: an engine pointer is a pointer to its storage
    fast_path::settings fast;  // made on when the build has the fast path
};

inline engine_storage *storage_of(engine_state *engine) {
    return reinterpret_cast<engine_storage *>(engine);
}

// Turns the fast path on or off for this engine (the tests run both paths); a build without
// the fast path stays off.
void use_fast_path(engine_state *engine, bool on);

}  // namespace quillscan::engine
