// Writes bytes into the generator's messages so that every byte can be read, printable or not.
#pragma once

#include <string>
#include <string_view>

namespace quillscan::tablegen {

// "u&" stays as it is; a quote, a backslash and every unprintable byte become escapes (\x0a).
std::string quoted_bytes(std::string_view bytes);

// "0x75 0x26"
std::string hex_bytes(std::string_view bytes);

// "\"u&\" (0x75 0x26)": how a message shows a byte path.
std::string described_bytes(std::string_view bytes);

}  // namespace quillscan::tablegen
