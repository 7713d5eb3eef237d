// The engine's one fatal path: a broken table, a missed end of buffer or exhausted memory.
#include "engine_fatal.h"

#include <cstdio>
#include <cstdlib>

namespace quillscan::engine {

void yy_fatal_error(const char *message) {
    std::fprintf(stderr, "%s\n", message);
    std::exit(2);
}

}  // namespace quillscan::engine
