// A variable's value written as an SQL string literal or quoted identifier that means exactly
// the value, for :'name' and :"name".
#pragma once

#include <optional>
#include <string>

namespace quillscan::script {

// The value as a complete string literal, quotes included; nothing when the value is not
// valid in the encoding (or holds a NUL byte, which no literal handed to the lexer can carry).
// previous: the byte the literal will follow in the statement, or NUL at its start.
std::optional<std::string> quote_literal(const std::string &value, int encoding, char previous);

// The value as a complete quoted identifier, double quotes included; nothing as above.
std::optional<std::string> quote_identifier(const std::string &value, int encoding);

}  // namespace quillscan::script
