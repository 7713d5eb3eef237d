// Validity of text in each client encoding, from the encodings' public definitions: KXmblen
// gives a character's length from its lead byte, and the checks here reject lead bytes that
// start no character and trail bytes outside the ranges the encoding allows.
#include "encoding_check.h"

#include "kxsupport/kxsupport.h"

namespace quillscan::script {

namespace {

bool in(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// RFC 3629: no overlong forms (C0, C1, E0 80-9F, F0 80-8F), no surrogates (ED A0-BF), nothing
// above U+10FFFF (F4 90-BF, F5-F7). KXmblen gives 1 for stray continuation bytes and F8-FF.
bool valid_utf8(const unsigned char *s, int length) {
    auto continuation = [](unsigned char b) { return in(b, 0x80, 0xBF); };
    switch (length) {
        case 1:
            return s[0] < 0x80;
        case 2:
            return s[0] >= 0xC2 && continuation(s[1]);
        case 3: {
            unsigned char low = s[0] == 0xE0 ? 0xA0 : 0x80;
            unsigned char high = s[0] == 0xED ? 0x9F : 0xBF;
            return in(s[1], low, high) && continuation(s[2]);
        }
        case 4: {
            if (s[0] > 0xF4) return false;
            unsigned char low = s[0] == 0xF0 ? 0x90 : 0x80;
            unsigned char high = s[0] == 0xF4 ? 0x8F : 0xBF;
            return in(s[1], low, high) && continuation(s[2]) && continuation(s[3]);
        }
    }
    return false;
}

// EUC-JP: JIS X 0208 in A1-FE pairs, half-width katakana after SS2 (8E A1-DF), JIS X 0212
// after SS3 (8F and an A1-FE pair).
bool valid_euc_jp(const unsigned char *s, int length) {
    switch (length) {
        case 1:
            return s[0] < 0x80;
        case 2:
            return s[0] == 0x8E ? in(s[1], 0xA1, 0xDF)
                                : in(s[0], 0xA1, 0xFE) && in(s[1], 0xA1, 0xFE);
        case 3:
            return s[0] == 0x8F && in(s[1], 0xA1, 0xFE) && in(s[2], 0xA1, 0xFE);
    }
    return false;
}

// EUC-CN and EUC-KR: ASCII, or a pair of bytes from A1-FE.
bool valid_euc_pair(const unsigned char *s, int length) {
    if (length == 1) return s[0] < 0x80;
    return length == 2 && in(s[0], 0xA1, 0xFE) && in(s[1], 0xA1, 0xFE);
}

// EUC-TW: CNS plane 1 in A1-FE pairs; any plane after SS2 (8E, plane A1-B0, an A1-FE pair).
bool valid_euc_tw(const unsigned char *s, int length) {
    switch (length) {
        case 1:
            return s[0] < 0x80;
        case 2:
            return in(s[0], 0xA1, 0xFE) && in(s[1], 0xA1, 0xFE);
        case 4:
            return s[0] == 0x8E && in(s[1], 0xA1, 0xB0) && in(s[2], 0xA1, 0xFE) &&
                   in(s[3], 0xA1, 0xFE);
    }
    return false;
}

// Shift JIS: ASCII and half-width katakana (A1-DF) alone; pairs lead 81-9F or E0-FC, trail
// 40-7E or 80-FC. The trail range holds 0x5C, the backslash: the reason for this whole file.
bool valid_sjis(const unsigned char *s, int length) {
    if (length == 1) return s[0] < 0x80 || in(s[0], 0xA1, 0xDF);
    return length == 2 && (in(s[1], 0x40, 0x7E) || in(s[1], 0x80, 0xFC));
}

// Big5: pairs lead 81-FE (as KXmblen takes them), trail 40-7E or A1-FE.
bool valid_big5(const unsigned char *s, int length) {
    if (length == 1) return s[0] < 0x80;
    return length == 2 && (in(s[1], 0x40, 0x7E) || in(s[1], 0xA1, 0xFE));
}

// GBK: pairs lead 81-FE, trail 40-7E or 80-FE.
bool valid_gbk(const unsigned char *s, int length) {
    if (length == 1) return s[0] < 0x80;
    return length == 2 && (in(s[1], 0x40, 0x7E) || in(s[1], 0x80, 0xFE));
}

// UHC: pairs lead 81-FE, trail A-Z, a-z or 81-FE.
bool valid_uhc(const unsigned char *s, int length) {
    if (length == 1) return s[0] < 0x80;
    return length == 2 && (in(s[1], 0x41, 0x5A) || in(s[1], 0x61, 0x7A) || in(s[1], 0x81, 0xFE));
}

// GB18030: pairs lead 81-FE, trail 40-7E or 80-FE; quadruples 81-FE, 30-39, 81-FE, 30-39.
bool valid_gb18030(const unsigned char *s, int length) {
    switch (length) {
        case 1:
            return s[0] < 0x80;
        case 2:
            return in(s[1], 0x40, 0x7E) || in(s[1], 0x80, 0xFE);
        case 4:
            return in(s[1], 0x30, 0x39) && in(s[2], 0x81, 0xFE) && in(s[3], 0x30, 0x39);
    }
    return false;
}

// Johab: Hangul leads 84-D3 with trail 41-7E or 81-FE; symbol and Hanja leads (D8-DE, E0-F9)
// with trail 31-7E or 91-FE.
bool valid_johab(const unsigned char *s, int length) {
    if (length == 1) return s[0] < 0x80;
    if (length != 2) return false;
    if (in(s[0], 0x84, 0xD3)) return in(s[1], 0x41, 0x7E) || in(s[1], 0x81, 0xFE);
    return in(s[1], 0x31, 0x7E) || in(s[1], 0x91, 0xFE);
}

bool valid_character(const unsigned char *s, int length, int encoding) {
    switch (encoding) {
        case CW_ENC_ASCII:
            return s[0] < 0x80;
        case CW_ENC_UTF8:
            return valid_utf8(s, length);
        case CW_ENC_EUC_JP:
            return valid_euc_jp(s, length);
        case CW_ENC_EUC_CN:
        case CW_ENC_EUC_KR:
            return valid_euc_pair(s, length);
        case CW_ENC_EUC_TW:
            return valid_euc_tw(s, length);
        case CW_ENC_SJIS:
            return valid_sjis(s, length);
        case CW_ENC_BIG5:
            return valid_big5(s, length);
        case CW_ENC_GBK:
            return valid_gbk(s, length);
        case CW_ENC_UHC:
            return valid_uhc(s, length);
        case CW_ENC_GB18030:
            return valid_gb18030(s, length);
        case CW_ENC_JOHAB:
            return valid_johab(s, length);
    }
    // The single-byte encodings: every byte is a character.
    return length == 1;
}

int character_length(std::string_view text, size_t i, int encoding) {
    // KXmblen may look at the byte after a lead byte (GB18030); at the last byte of the text it
    // looks at a copy followed by a NUL instead of past the end.
    if (i + 1 < text.size()) return KXmblen(text.data() + i, encoding);
    const char last[2] = {text[i], '\0'};
    return KXmblen(last, encoding);
}

}  // namespace

bool is_valid_in_encoding(std::string_view text, int encoding) {
    size_t i = 0;
    while (i < text.size()) {
        int length = character_length(text, i, encoding);
        if (static_cast<size_t>(length) > text.size() - i) return false;  // cut off by the end
        if (!valid_character(reinterpret_cast<const unsigned char *>(text.data() + i), length,
                             encoding))
            return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

}  // namespace quillscan::script
