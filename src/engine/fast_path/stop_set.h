// The fast path's view of one condition: which bytes end a copied run and where a run may be
// cut, as the table generator derived them from the rules (note [copied runs] in
// tools/tablegen/stop_sets.h).
#pragma once

#include <cstdint>

namespace quillscan::fast_path {

enum class copy_mode : std::uint8_t {
    none,            // nothing is copied ahead in this condition
    up_to_stop,      // the bytes before the first stop byte are copied
    up_to_boundary,  // ... up to the last boundary byte before it
};

inline constexpr int few_bytes = 4;

struct stop_set {
    copy_mode mode;                  // how a run ends
    bool needs_text;                 // copy only once the query buffer holds text
    bool needs_unwatched;            // copy only while no statement is watched for a body
    bool has_lone;                   // up_to_stop: the run finder passes lone stops
    bool has_counted;                // counted[] marks a stop byte
    std::uint8_t few_count;          // 1..few_bytes: the scan set is few[]; 0: it is larger
    std::uint8_t few[few_bytes];     // the scan set's bytes, the first repeated
    bool nibbles_exact;              // scan set membership is low[b & 15] & high[b >> 4]
    std::uint8_t nibble_low[16];     // bit i: the low nibble is in row i of the scan set
    std::uint8_t nibble_high[16];    // the row bit of each high nibble, 0 for none
    std::uint8_t scan[256];          // the stop set: 1: the scanner stops here; 2: and the
                                     // byte begins pairs or is walked, so a run may start
                                     // there (in a statement, a comment's or string's opener)
    std::uint8_t boundary[256];      // up_to_boundary: 1 where a run may be cut after the byte
    std::uint8_t clean[256];         // up_to_boundary: 1 for a stop byte no copied token runs
                                     // into: a run that stops there is copied up to it
    std::uint8_t text_first[256];    // needs_text: 1 for a byte that may start a token kept
                                     // only once the query buffer holds text
    std::uint8_t single_first[256];  // up_to_boundary: 1 for a byte that begins a run of one
                                     // token up to its stop
    std::uint8_t single_clean[256];  // 1 for a stop byte none of those tokens runs into
    std::uint8_t lone[256];          // 1 + the lone_ends row of a stop byte that is a copied
                                     // token of its own before some bytes, else 0
    std::uint8_t lone_ends[4][256];  // per row: 1 for a byte before which that token is alone
    std::uint8_t counted[256];       // 1: an opening parenthesis passed over and counted,
                                     // 2: a closing one; 0: no such stop
    std::uint8_t pair[256];          // 1 + the pair_ends row of a stop byte that makes a token
                                     // of two bytes with some bytes after it, else 0
    std::uint8_t pair_ends[8][256];  // per row and second byte: 0 for no pair, else a pair kind
    std::uint8_t entered;            // the condition that the entering pairs open
    std::uint8_t strings[2];         // the conditions that a string opener opens: [1] with
                                     // standard strings, [0] without
    std::uint8_t walked[256];        // up_to_stop: 1 for a stop byte whose tokens a run walks
                                     // over the tables and applies
    bool closed_by_tag;              // ... each of them begins a token, and only the opening
                                     // delimiter closes the body (a dollar quote)
    std::uint8_t prefixed[3];        // the conditions that the prefixed pairs open, from
                                     // pair_escape on
    std::uint8_t opens[256];         // 1 for a byte at which a run that stops or is cut there
                                     // goes on: one that begins pairs a run passes, or walked
    std::uint8_t closers[256];       // up_to_stop: 1 for a stop byte that closes a literal by
    std::uint8_t after_closer[256];  // the byte after it: 1 as a token of its own; 2 as one of
    std::uint8_t after_two[256];     // two bytes, when a byte marked here comes after them
};

// Whether the stop byte at stop, with data up to end, is a copied token of its own before the
// byte after it (note [copied runs] in the generator); the last byte of the data never is, so
// that the byte after it is always data.
inline bool passes_alone(const stop_set &set, const char *stop, const char *end) {
    const std::uint8_t row = set.lone[static_cast<unsigned char>(*stop)];
    return row != 0 && stop + 1 < end &&
           set.lone_ends[row - 1][static_cast<unsigned char>(stop[1])];
}

// The kind of the pair that the stop byte at stop makes with the byte after it; 0 for none. No
// pair ends in a NUL, so the last byte of the data, before the end marker, begins none, and the
// end marker itself is no stop that begins pairs (the marker after it may be read).
inline std::uint8_t pair_at(const stop_set &set, const char *stop) {
    const std::uint8_t row = set.pair[static_cast<unsigned char>(*stop)];
    return row != 0 ? set.pair_ends[row - 1][static_cast<unsigned char>(stop[1])] : 0;
}

// Whether the stop byte at stop closes its literal as a token of one or two bytes, known from
// the bytes after it. Neither is the end marker: the second is read only after a data byte.
inline bool closes_alone(const stop_set &set, const char *stop) {
    if (!set.closers[static_cast<unsigned char>(*stop)]) return false;
    const std::uint8_t after = set.after_closer[static_cast<unsigned char>(stop[1])];
    return after == 1 || (after == 2 && set.after_two[static_cast<unsigned char>(stop[2])]);
}

inline constexpr std::uint8_t counted_opening = 1;
inline constexpr std::uint8_t counted_closing = 2;

// One stop counted as a parenthesis (counted[] of it), passed as its rule counts it: never below
// none.
inline void count_parenthesis(std::uint8_t counted, int &depth) {
    if (counted == counted_opening)
        ++depth;
    else if (depth > 0)
        --depth;
}

// scan[] of a stop byte.
inline constexpr std::uint8_t stops_always = 1;     // no run passes it
inline constexpr std::uint8_t stops_sometimes = 2;  // a run may pass it, at its start too

// What a pair's rule does with its two bytes.
inline constexpr std::uint8_t pair_copied = 1;    // copies them
inline constexpr std::uint8_t pair_opening = 2;   // ... and nests one deeper
inline constexpr std::uint8_t pair_closing = 3;   // ... and one less while nested; at none it
                                                  // ends the nesting's condition
inline constexpr std::uint8_t pair_entering = 4;  // opens a block comment, in a statement
inline constexpr std::uint8_t pair_string = 5;    // the first byte opens a plain string, whose
                                                  // first byte is the second (in a statement)
inline constexpr std::uint8_t pair_escape = 6;    // a prefix letter and a quote open an escape
                                                  // string (then a bit string, a hex string)
inline constexpr std::uint8_t pair_national = 9;  // a letter copied alone before a quote that
                                                  // opens a plain string (in a statement)

// One per condition, indexed by its number; generated (fast_path_tables.cpp).
inline constexpr int set_count = 12;  // the statement lexer's conditions (checked where known)
extern const stop_set stop_sets[];

// What the fast path does with a match that it makes over the tables, by rule number;
// generated. Every accepted number is below rule_numbers.
inline constexpr int rule_numbers = 128;
extern const std::uint8_t rule_effects[rule_numbers];

inline constexpr std::uint8_t effect_closes_literal = 1;    // keeps the first byte and returns
                                                            // to the statement
inline constexpr std::uint8_t effect_copies = 2;            // copies the token
inline constexpr std::uint8_t effect_dollar_delimiter = 3;  // closes the dollar quote when it is
                                                            // its delimiter, else keeps all but
                                                            // the last byte

}  // namespace quillscan::fast_path
