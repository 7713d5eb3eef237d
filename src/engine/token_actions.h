// What the engine offers a running action: the token, give back, enter a condition, and the
// condition to save on return.
#pragma once

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

inline char *token_text(const engine_state *engine) {
    return engine->token_text;
}
inline int token_length(const engine_state *engine) {
    return engine->token_length;
}

// Keeps the first n bytes as the token; the rest is matched again by the next match.
inline void give_back(engine_state *engine, int n) {
    engine->token_text[engine->token_length] = engine->held_byte;
    engine->position = engine->token_text + n;
    engine->held_byte = *engine->position;
    *engine->position = '\0';
    engine->token_length = n;
}

// Makes condition current from the next match on.
inline void enter(engine_state *engine, int condition) {
    engine->start_state = 2 * condition + 1;
}

inline int current_condition(const engine_state *engine) {
    return (engine->start_state - 1) / 2;
}

}  // namespace quillscan::engine
