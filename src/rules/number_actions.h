// Actions of the numbers that hand part of their match back: the dialect splits 1..2 and 1e,
// 1e+ into a number and what follows. They act on their token's bounds only (note [actions on
// bounds]).
#pragma once

#include "action_support.h"

namespace quillscan::rules {

// 1..10: the digits; the two full stops are matched again as one token.
inline int number_before_range(quill_scan_context *, engine_state *, const char *, int length) {
    return length - 2;
}

// 1e: the number; the exponent letter is matched again, as the start of a word.
inline int number_before_exponent_letter(quill_scan_context *, engine_state *, const char *,
                                         int length) {
    return length - 1;
}

// 1e+: the number; the letter and the sign are matched again.
inline int number_before_exponent_sign(quill_scan_context *, engine_state *, const char *,
                                       int length) {
    return length - 2;
}

}  // namespace quillscan::rules
