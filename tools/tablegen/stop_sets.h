// The fast path's stop sets, derived per condition from the finished tables: the bytes at which
// anything but copying may happen, and where a run of copied bytes may be cut so that the table
// engine resumes at the start of a token.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_set.h"
#include "checked.h"
#include "conditions.h"
#include "tablegen.h"

namespace quillscan::tablegen {

// What a rule's action does with a token, as far as the fast path cares.
enum class copy_kind : std::uint8_t {
    other,              // anything but plain copying: the fast path must stop before it
    copies,             // appends the token's bytes and changes nothing else
    copies_in_parts,    // as copies, but gives bytes back to be matched again (1e: the e)
    copies_after_text,  // as copies once the query buffer holds text; dropped before that
    copies_unwatched,   // as copies while no statement is watched for a function body
    copies_opening,     // as copies, and counts one parenthesis more
    copies_closing,     // as copies, and counts one parenthesis less, never below none
    opens_nesting,      // keeps its first two bytes, gives the rest back, one nesting more
    closes_nesting,     // while nested, copies and counts one nesting less; else leaves
    opens_comment,      // keeps its first two bytes, gives the rest back, opens a block
                        // comment at no nesting, which its outermost closer leaves to NORMAL
    opens_string,       // copies its one byte and opens a plain string: IN_STRING with
                        // standard strings, IN_ESCAPE_STRING without
    opens_escape,       // copies its prefix and quote and opens an escape string
    opens_bit_string,   // ... a bit string
    opens_hex_string,   // ... a hex string
    prefixes_string,    // keeps its first byte, a letter, and gives back the quote after it,
                        // which opens a plain string (a national string, n'...')
    closes_literal,     // keeps its first byte, gives the rest back, returns to NORMAL
    delimits_dollar,    // a dollar quote's delimiter: the opening one closes the quote; any
                        // other keeps all but its last byte, which may begin the real one
};

// The kind of the rule numbered rule for a token that begins with first_byte.
using copy_kind_of = copy_kind (*)(int rule, unsigned char first_byte);

// note [copied runs]: at a token start in condition k the fast path finds the first byte q of
// stop (or the end of the data) and appends the bytes before it at once. That is the tables'
// own result when every token over bytes outside stop is of a copying rule (checked over
// every such byte path), and when the token before q ends at q:
//   up_to_stop      no such token continues into a stop byte, so q starts a token;
//   up_to_boundary  tokens may run on into q (a word before a quote may be a prefix, b'), so
//                   the run is cut after its last boundary byte: a token that starts at a
//                   boundary byte holds only boundary bytes, and one that starts at any other
//                   copied byte holds none; the table engine takes the bytes from the cut on.
//                   A stop byte into which no copied token runs (a parenthesis after a word)
//                   is clean: a run that stops at one is copied up to it, as up_to_stop.
//                   So is a run whose bytes after the cut are one token (a word) when that
//                   token cannot run into the stop (a word before a dot, unlike a number);
//   none            nothing can be copied ahead in this condition.
// In an up_to_stop condition a stop byte that is a copied token of its own before some bytes
// (the star of a comment's " * " margin) is passed over when one of them follows, and the run
// goes on to the next stop; in an up_to_boundary condition such a byte (a dot before a name)
// is passed over only when the run is copied up to it. A clean stop byte that is a token of one
// byte whatever follows, and whose rule copies it and counts a parenthesis, is counted and passed
// over in either mode; the run goes on from the byte after it, which starts a token (so a cut never
// goes back past it). In an up_to_stop condition a stop byte that makes a token of two bytes with
// some bytes after it, whatever follows them (a literal's doubled quote, a comment's nested opener
// or closer), is a pair; a run that starts at a stop that begins pairs passes the pair there,
// and the pairs and lone stops back to back after it, a pair as its rule does: copied, counted
// one nesting deeper or one less; the outermost closer is left to the tables, as it leaves the
// condition. In a statement the comment openers are pairs too: a run that starts at one passes
// the whole comment when it closes before the end of the data, as the comment's own runs would,
// and goes on in the statement; otherwise the tables open it. So is a string's opener, a token of
// one byte whatever follows, with every byte after it: the literal's runs go on from that byte,
// and when they stop at a token that the tables match as a closer (rule_effects) the literal is
// passed and the statement's run goes on after the closer's first byte; otherwise the engine is
// left inside the literal, at that stop. A closer that is a token of its own before the byte after
// it (a quote before a comma), or one of two bytes before the byte after them (a quote and a
// blank before a comma), is known to close without the match. A prefix letter and a quote that
// open another literal whatever follows (e', b', x') are pairs too, though the letter is no stop:
// a run cut at one passes that literal alike. In an up_to_stop condition a stop byte every token
// of which is of a rule that copies it, or is a dollar quote's delimiter, is walked: a run that
// meets it matches its token over the tables and copies it (a foreign delimiter without its last
// byte), and goes on after it; the tables take the opening delimiter and any token that meets a
// NUL byte. Where every walked byte begins a token, and no token but a delimiter changes
// anything (a dollar quote), a run goes on from one walked byte to the next up to the first that
// begins the opening delimiter, which the tables take. The NUL inside the data is a byte of
// its data class like any other; the scanner stops at every NUL byte and looks.
enum class copy_mode : std::uint8_t {
    none,
    up_to_stop,
    up_to_boundary,
};

struct condition_stops {
    byte_set stop;          // bytes that end a copied run; NUL stands for its data class
    byte_set boundary;      // up_to_boundary: the bytes a run may be cut after
    byte_set clean;         // up_to_boundary: stop bytes no copied token runs into
    byte_set single_first;  // up_to_boundary: bytes that begin a run of one token to its stop
    byte_set single_clean;  // ... and the stop bytes none of those tokens runs into
    copy_mode mode;         // note [copied runs]
    bool needs_text;        // a copied token is kept only once the query buffer holds text
    byte_set text_first;    // needs_text: the first bytes of such tokens; a run that starts
                            // with another byte puts text in the buffer before any of them
    bool needs_unwatched;   // a copied token copies only while no statement is watched
    std::array<int, byte_values> lone{};     // 1 + the lone_ends slot of a stop byte that is a
                                             // copied token of its own, else 0
    std::array<byte_set, 4> lone_ends;       // per slot: the bytes before which it is alone
    std::array<int, byte_values> counted{};  // 1: a stop byte passed as an opening parenthesis,
                                             // 2: as a closing one; else 0
    std::array<int, byte_values> pair{};     // 1 + the pair_ends slot of a stop byte that
                                             // begins pairs, else 0
    std::array<std::array<int, byte_values>, 8> pair_ends{};  // per slot and second byte: 0 for
                                                              // no pair, else a pair_kind
    int entered = 0;                // the condition that the entering pairs open (a block comment)
    std::array<int, 2> strings{};   // the conditions a string opener opens: [1] with standard
                                    // strings, [0] without
    std::array<int, 3> prefixed{};  // the conditions the prefixed pairs open, from pair_escape
    byte_set opens;                 // the bytes at which a run that stops or is cut there goes
                                    // on: those that begin pairs a run passes or walks
    byte_set walked;                // up_to_stop: stop bytes whose tokens a run may walk
    bool closed_by_tag = false;     // ... each of them begins a token, and only the opening
                                    // delimiter closes the body (a dollar quote)
    byte_set closers;               // up_to_stop: stop bytes that close a literal as a token
    byte_set closes_before;         // ... of their own before these bytes,
    byte_set closes_through;        // ... or of two with one of these after them,
    byte_set closes_after;          // ... before one of these
};

// What a pair's rule does (note [copied runs]); the values are the emitted ones.
enum pair_kind : int {
    pair_copied = 1,    // copies the two bytes
    pair_opening = 2,   // ... and counts one nesting more
    pair_closing = 3,   // ... and one less while nested; at none it leaves the condition
    pair_entering = 4,  // opens a block comment (in a statement)
    pair_string = 5,    // the first byte opens a plain string whose first byte is the second
    pair_escape = 6,    // a prefix letter and a quote: they open an escape string
    pair_bit_string = 7,
    pair_hex_string = 8,
    pair_national = 9,  // a letter that is a copied token of its own, before a quote that opens
                        // a plain string (in a statement)
};

using stop_sets = std::array<condition_stops, condition_count>;

// Derives every condition's set; refuses only what the emitted form cannot hold.
checked<stop_sets> derive_stop_sets(const rule_tables &tables, copy_kind_of kind);

// The library's own rules: what each action does, read from the rule lists' action names.
copy_kind project_copy_kind(int rule, unsigned char first_byte);

// What the fast path does with a match of a rule that it walks over the tables (note [copied
// runs]); the values are the emitted ones.
enum rule_effect : int {
    effect_none = 0,              // leaves it to the tables
    effect_closes_literal = 1,    // keeps the first byte and returns to the statement
    effect_copies = 2,            // copies the token
    effect_dollar_delimiter = 3,  // closes a dollar quote, or keeps all but the last byte
};

// Per rule number up to highest_rule, its effect: the same for every first byte, or none.
std::vector<int> rule_effects(copy_kind_of kind);

// The text of the generated source file that defines the fast path's stop sets and the rules'
// effects.
std::string emit_stop_sets_source(const stop_sets &sets, const std::vector<int> &effects);

}  // namespace quillscan::tablegen
