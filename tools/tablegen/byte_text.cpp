// Renders bytes for the generator's messages.
#include "byte_text.h"

#include <cstdio>

namespace quillscan::tablegen {

namespace {

// Turns raw bytes into readable text in two forms, escaped between quotes and as a hex list, and
// joins the two for messages. Both forms get their two-digit hex from one helper and differ only
// in the prefix.
std::string hex_byte(unsigned char byte, const char *prefix) {
    char text[8];
    std::snprintf(text, sizeof text, "%s%02x", prefix, byte);
    return text;
}

}  // namespace

std::string quoted_bytes(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping the backslash too keeps a typed \x0a distinct from the escape for a newline
        // byte.
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            text += c;
        } else {
            text += hex_byte(byte, "\\x");
        }
    }
    return text + '"';
}

std::string hex_bytes(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (!text.empty()) text += ' ';
        text += hex_byte(static_cast<unsigned char>(c), "0x");
    }
    return text;
}

std::string described_bytes(std::string_view bytes) {
    return quoted_bytes(bytes) + " (" + hex_bytes(bytes) + ")";
}

}  // namespace quillscan::tablegen
