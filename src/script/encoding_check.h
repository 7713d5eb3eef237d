// Whether a text is well formed in a client encoding: every character complete, with lead and
// trail bytes in the ranges the encoding's definition allows.
#pragma once

#include <string_view>

namespace quillscan::script {

// True when every character of text is valid in the encoding (numbered as by cw_encoding_id).
// Character lengths come from KXmblen, as the lexer's masking takes them, so a text accepted
// here is cut into the same characters by the lexer, by the quoting and by the server.
bool is_valid_in_encoding(std::string_view text, int encoding);

}  // namespace quillscan::script
