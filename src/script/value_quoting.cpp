// Quoting a value for the server. This is where a variable's value could break out of its
// literal, so every decision is made on whole characters of the client encoding: in SJIS, BIG5,
// GBK, UHC, GB18030 and JOHAB a trail byte may be 0x5C or 0x27 without being a backslash or a
// quote, and doubling it would change the character that the server reads.
#include "value_quoting.h"

#include "encoding_check.h"
#include "kxsupport/kxsupport.h"

namespace quillscan::script {

namespace {

bool continues_word(char previous) {
    auto byte = static_cast<unsigned char>(previous);
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '_' || byte == '$' || byte >= 0x80;
}

bool quotable(const std::string &value, int encoding) {
    return value.find('\0') == std::string::npos && is_valid_in_encoding(value, encoding);
}

// Calls visit(first_byte, length) for each character; the value is known to be valid, so
// every length stays within it.
template <typename Visit>
void for_each_character(const std::string &value, int encoding, Visit visit) {
    const char *bytes = value.c_str();
    size_t i = 0;
    while (i < value.size()) {
        auto length = static_cast<size_t>(KXmblen(bytes + i, encoding));
        visit(bytes + i, length);
        i += length;
    }
}

bool holds_backslash(const std::string &value, int encoding) {
    bool found = false;
    for_each_character(value, encoding, [&](const char *c, size_t length) {
        if (length == 1 && *c == '\\') found = true;
    });
    return found;
}

}  // namespace

// note [literal form]: the literal must mean the value whether standard strings are on or off,
// since a script may change the setting where the tool cannot see it. The settings differ only
// in what a backslash means, so a value without a backslash is written '...' with its quotes
// doubled, which reads the same under both. A value with a backslash is written E'...' with
// quotes and backslashes doubled, an escape string that reads the same under both. When the
// reference follows a byte that can end a word or number (x:'v', 1:'v'), the E form starts
// with a blank: xE'...' would be the word XE and a plain string in which the doubled
// backslashes stay doubled. A trail byte of a multibyte character counts as such a byte, which
// only ever adds a harmless blank.
std::optional<std::string> quote_literal(const std::string &value, int encoding, char previous) {
    if (!quotable(value, encoding)) return std::nullopt;
    const bool escape_form = holds_backslash(value, encoding);
    std::string out;
    out.reserve(value.size() + 4);
    if (escape_form && continues_word(previous)) out += ' ';
    out += escape_form ? "E'" : "'";
    for_each_character(value, encoding, [&](const char *c, size_t length) {
        if (length == 1 && (*c == '\'' || (escape_form && *c == '\\'))) out += *c;
        out.append(c, length);
    });
    out += '\'';
    return out;
}

std::optional<std::string> quote_identifier(const std::string &value, int encoding) {
    if (!quotable(value, encoding)) return std::nullopt;
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    for_each_character(value, encoding, [&](const char *c, size_t length) {
        if (length == 1 && *c == '"') out += '"';
        out.append(c, length);
    });
    out += '"';
    return out;
}

}  // namespace quillscan::script
