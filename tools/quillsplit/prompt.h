// The interactive prompt: it tells what the next line continues.
#pragma once

#include <string_view>

#include "quillscan/quillscan.h"

namespace quillsplit {

// quillsplit=> for a new statement; the character before > names what goes on: - a statement,
// * a block comment, ' a literal, " a quoted identifier, $ a dollar quote, ( a parenthesis.
std::string_view prompt_for(continuation_kind continues);

// The prompt for a row of COPY data.
std::string_view data_prompt();

}  // namespace quillsplit
