// A text buffer for tests that remembers how its text was appended. In a safe encoding every
// echoed token is one binary append, so the pieces are the tokens the rules produced.
#pragma once

#include <string>
#include <vector>

#include "kxsupport/kxsupport.h"

namespace quillscan::testing {

// The pieces appended to buffer since it was made or last reset, one per append call.
std::vector<std::string> appended_pieces(KXExpBuffer buffer);

}  // namespace quillscan::testing
