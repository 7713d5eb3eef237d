// The engine's one fatal path.
#pragma once

namespace quillscan::engine {

// Writes the message and a line feed to standard error and exits with status 2.
[[noreturn]] void yy_fatal_error(const char *message);

}  // namespace quillscan::engine
