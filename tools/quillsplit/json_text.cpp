// JSON strings. Runs of bytes that need no escape are appended in one piece; only quotes,
// backslashes and control bytes are rewritten.
#include "json_text.h"

#include <string>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_script.h"

namespace quillsplit {

bool is_utf8(std::string_view text) {
    // Plain ASCII is by far the common case; it needs no character walk.
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    // The scan stops at the first byte of 0x80 or above, and the ASCII before it consists of whole
    // characters, so the validity check can start there without splitting one. Empty text counts
    // as valid.
    return i == text.size() ||
           quill_script_text_is_valid(text.data() + i, text.size() - i, CW_ENC_UTF8);
}

void append_json_string(std::string &out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Start of the bytes read but not yet appended; each escape flushes up to itself and moves it
    // past.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, so multibyte characters stay whole.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void append_base64_string(std::string &out, std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out += '"';
    size_t i = 0;
    // Without the unsigned char step, a byte such as 0xFF could be sign-extended and push the
    // digit index out of range.
    auto byte = [&](size_t k) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[k]));
    };
    // Three bytes make 24 bits, read as four 6-bit digits: "Man" gives 19, 22, 5, 46, or TWFu.
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += digits[group >> 18];
        out += digits[(group >> 12) & 63];
        out += digits[(group >> 6) & 63];
        out += digits[group & 63];
    }
    // Missing bytes count as zero bits, and = pads to four characters: "M" gives TQ==, "Ma" gives
    // TWE=.
    if (size_t left = bytes.size() - i; left > 0) {
        unsigned group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        out += digits[group >> 18];
        out += digits[(group >> 12) & 63];
        out += left == 2 ? digits[(group >> 6) & 63] : '=';
        out += '=';
    }
    out += '"';
}

}  // namespace quillsplit
