// Text as JSON: string escaping for UTF-8 text, and base64 for bytes that are not UTF-8, so
// that every byte sequence survives a JSON round trip.
#pragma once

#include <string>
#include <string_view>

namespace quillsplit {

// True when text is well-formed UTF-8 (RFC 3629).
bool is_utf8(std::string_view text);

// Appends text as a JSON string, quotes included; text must be UTF-8.
void append_json_string(std::string &out, std::string_view text);

// Appends the bytes as a JSON string holding their base64 (RFC 4648, with padding).
void append_base64_string(std::string &out, std::string_view bytes);

}  // namespace quillsplit
