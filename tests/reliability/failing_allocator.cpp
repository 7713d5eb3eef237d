// Replaces malloc, calloc and realloc in the test executable (so also inside the library, static
// or shared) and forwards them to the allocator that would have served them: the C library's,
// or the address sanitizer's. free needs no replacement: the blocks come from that allocator.
#include "failing_allocator.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLSCAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLSCAN_UNDER_ASAN 1
#endif
#endif

#ifdef QUILLSCAN_UNDER_ASAN
#define REAL(function) __interceptor_##function
#else
#define REAL(function) __libc_##function
#endif

extern "C" {
void *REAL(malloc)(std::size_t size);
void *REAL(calloc)(std::size_t count, std::size_t size);
void *REAL(realloc)(void *block, std::size_t size);
}

// The replacements run before the sanitizer has set itself up (it allocates while it starts),
// so they and the state they read are left out of its instrumentation.
#define UNINSTRUMENTED __attribute__((no_sanitize("address", "undefined")))

namespace quillscan::testing {
namespace {

int armed_kind = -1;  // the allocation that is to fail, or -1 for none
int calls_to_skip = 0;

UNINSTRUMENTED bool fails(allocation kind) {
    if (armed_kind != static_cast<int>(kind)) return false;
    if (calls_to_skip-- > 0) return false;
    armed_kind = -1;
    return true;
}

}  // namespace

void fail_allocation(allocation kind, int skip) {
    calls_to_skip = skip;
    armed_kind = static_cast<int>(kind);
}

}  // namespace quillscan::testing

using quillscan::testing::allocation;
using quillscan::testing::fails;

extern "C" UNINSTRUMENTED void *malloc(std::size_t size) {
    return fails(allocation::malloc) ? nullptr : REAL(malloc)(size);
}

extern "C" UNINSTRUMENTED void *calloc(std::size_t count, std::size_t size) {
    return fails(allocation::calloc) ? nullptr : REAL(calloc)(count, size);
}

extern "C" UNINSTRUMENTED void *realloc(void *block, std::size_t size) {
    return fails(allocation::realloc) ? nullptr : REAL(realloc)(block, size);
}
