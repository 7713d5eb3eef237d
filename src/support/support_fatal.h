// The support layer's one fatal path: exhaustion of memory.
#pragma once

#include <cstddef>

namespace kxsupport {

// Writes "out of memory (N bytes requested)" to standard error and exits with status 1.
[[noreturn]] void out_of_memory(std::size_t requested);

}  // namespace kxsupport
