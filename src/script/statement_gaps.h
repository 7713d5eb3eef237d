// What may stand between the words of a statement's text: blanks, line comments (kept inside
// a statement) and block comments, which nest. Shared by the readers of a statement's head.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillscan::script {

// The first offset from at on that is not inside such a gap (text.size() at the end).
std::size_t skip_gaps(std::string_view text, std::size_t at);

}  // namespace quillscan::script
