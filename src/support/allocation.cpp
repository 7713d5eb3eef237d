// Allocation that never returns without memory: the lexer never tests a result, so exhaustion
// ends the process here, after one line on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kxsupport/kxsupport.h"
#include "support_fatal.h"

namespace {

void *checked(void *block, size_t size) {
    if (block == nullptr) kxsupport::out_of_memory(size);
    return block;
}

}  // namespace

extern "C" void *cw_malloc(size_t size) {
    // malloc(0) may return null; ask for one byte so null always means exhaustion.
    return checked(std::malloc(size == 0 ? 1 : size), size);
}

extern "C" void *cw_malloc0(size_t size) {
    return checked(std::calloc(size == 0 ? 1 : size, 1), size);
}

extern "C" char *cw_strdup(const char *text) {
    size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(cw_malloc(size));
    std::memcpy(copy, text, size);
    return copy;
}
