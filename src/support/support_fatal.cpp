// The support layer's one fatal path.
#include "support_fatal.h"

#include <cstdio>
#include <cstdlib>

namespace kxsupport {

void out_of_memory(std::size_t requested) {
    std::fprintf(stderr, "out of memory (%zu bytes requested)\n", requested);
    std::exit(EXIT_FAILURE);
}

}  // namespace kxsupport
