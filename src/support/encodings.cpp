// The table of client encodings: names, safety for byte-wise scanning, and character lengths
// taken from each encoding's public definition (lead-byte ranges).
#include <cctype>
#include <cstring>

#include "kxsupport/kxsupport.h"

namespace {

using length_rule = int (*)(const unsigned char *text);

int single_byte(const unsigned char *) {
    return 1;
}

int utf8_length(const unsigned char *s) {
    if (s[0] < 0x80) return 1;
    if (s[0] >= 0xC0 && s[0] <= 0xDF) return 2;
    if (s[0] >= 0xE0 && s[0] <= 0xEF) return 3;
    if (s[0] >= 0xF0 && s[0] <= 0xF7) return 4;
    return 1;  // a stray continuation byte or an invalid lead counts as one character
}

// EUC-JP: SS2 (0x8E) brings one half-width katakana byte, SS3 (0x8F) two JIS X 0212 bytes.
int euc_jp_length(const unsigned char *s) {
    if (s[0] == 0x8E) return 2;
    if (s[0] == 0x8F) return 3;
    return s[0] >= 0xA1 && s[0] <= 0xFE ? 2 : 1;
}

// EUC-CN and EUC-KR: two bytes from the GR range.
int euc_two_byte_length(const unsigned char *s) {
    return s[0] >= 0xA1 && s[0] <= 0xFE ? 2 : 1;
}

// EUC-TW: SS2 (0x8E) brings a plane byte and two character bytes.
int euc_tw_length(const unsigned char *s) {
    if (s[0] == 0x8E) return 4;
    return s[0] >= 0xA1 && s[0] <= 0xFE ? 2 : 1;
}

// Shift JIS: 0xA1-0xDF are single-byte katakana, so only the two lead ranges start pairs.
int sjis_length(const unsigned char *s) {
    return (s[0] >= 0x81 && s[0] <= 0x9F) || (s[0] >= 0xE0 && s[0] <= 0xFC) ? 2 : 1;
}

// Big5, GBK and UHC: any byte from 0x81 to 0xFE leads a two-byte character.
int high_lead_two_byte_length(const unsigned char *s) {
    return s[0] >= 0x81 && s[0] <= 0xFE ? 2 : 1;
}

// GB18030: after a lead byte, a digit second byte makes a four-byte sequence. The second byte
// is read only after a lead byte, and the lexer always has a byte (at worst a NUL) there.
int gb18030_length(const unsigned char *s) {
    if (s[0] < 0x81 || s[0] > 0xFE) return 1;
    return s[1] >= 0x30 && s[1] <= 0x39 ? 4 : 2;
}

// Johab: Hangul leads 0x84-0xD3, symbol and Hanja leads 0xD8-0xDE and 0xE0-0xF9.
int johab_length(const unsigned char *s) {
    unsigned char c = s[0];
    return (c >= 0x84 && c <= 0xD3) || (c >= 0xD8 && c <= 0xDE) || (c >= 0xE0 && c <= 0xF9) ? 2 : 1;
}

struct encoding_entry {
    const char *name;        // canonical name
    const char *aliases[3];  // other names, compared the same way
    bool safe;               // no byte of a multibyte character looks like ASCII
    length_rule length;
};

// Indexed by enum cw_encoding.
constexpr encoding_entry encodings[CW_ENC_COUNT] = {
    {"ASCII", {"US-ASCII", nullptr, nullptr}, true, single_byte},
    {"UTF8", {"UNICODE", nullptr, nullptr}, true, utf8_length},
    {"LATIN1", {"ISO-8859-1", nullptr, nullptr}, true, single_byte},
    {"LATIN2", {"ISO-8859-2", nullptr, nullptr}, true, single_byte},
    {"LATIN9", {"ISO-8859-15", nullptr, nullptr}, true, single_byte},
    {"WIN1250", {"WINDOWS-1250", nullptr, nullptr}, true, single_byte},
    {"WIN1251", {"WINDOWS-1251", nullptr, nullptr}, true, single_byte},
    {"WIN1252", {"WINDOWS-1252", nullptr, nullptr}, true, single_byte},
    {"KOI8R", {"KOI8", nullptr, nullptr}, true, single_byte},
    {"EUC_JP", {nullptr, nullptr, nullptr}, true, euc_jp_length},
    {"EUC_CN", {nullptr, nullptr, nullptr}, true, euc_two_byte_length},
    {"EUC_KR", {nullptr, nullptr, nullptr}, true, euc_two_byte_length},
    {"EUC_TW", {nullptr, nullptr, nullptr}, true, euc_tw_length},
    {"SJIS", {"Shift_JIS", "MSKANJI", nullptr}, false, sjis_length},
    {"BIG5", {nullptr, nullptr, nullptr}, false, high_lead_two_byte_length},
    {"GBK", {"CP936", nullptr, nullptr}, false, high_lead_two_byte_length},
    {"UHC", {"CP949", nullptr, nullptr}, false, high_lead_two_byte_length},
    {"GB18030", {nullptr, nullptr, nullptr}, false, gb18030_length},
    {"JOHAB", {nullptr, nullptr, nullptr}, false, johab_length},
};

// Compares two names ignoring case, '-' and '_'.
bool same_name(const char *a, const char *b) {
    for (;;) {
        while (*a == '-' || *a == '_') ++a;
        while (*b == '-' || *b == '_') ++b;
        if (*a == '\0' || *b == '\0') return *a == *b;
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
        ++a;
        ++b;
    }
}

bool known(int encoding) {
    return encoding >= 0 && encoding < CW_ENC_COUNT;
}

}  // namespace

extern "C" int cw_encoding_id(const char *name) {
    if (name == nullptr) return -1;
    for (int id = 0; id < CW_ENC_COUNT; ++id) {
        const encoding_entry &entry = encodings[id];
        if (same_name(name, entry.name)) return id;
        for (const char *alias : entry.aliases) {
            if (alias != nullptr && same_name(name, alias)) return id;
        }
    }
    return -1;
}

extern "C" const char *cw_encoding_name(int encoding) {
    return known(encoding) ? encodings[encoding].name : nullptr;
}

extern "C" int cw_valid_server_encoding_id(int encoding) {
    return known(encoding) && encodings[encoding].safe ? 1 : 0;
}

extern "C" int KXmblen(const char *text, int encoding) {
    if (!known(encoding)) return 1;
    return encodings[encoding].length(reinterpret_cast<const unsigned char *>(text));
}
