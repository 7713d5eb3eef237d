// The fast path's stop sets, derived per condition from the finished tables: the bytes at which
// anything but copying may happen, and where a run of copied bytes may be cut so that the table
// engine resumes at the start of a token.
#pragma once

#include <array>
#include <cstdint>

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
// and goes on in the statement; otherwise the tables open it. The NUL inside the data is a byte of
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
    std::array<std::array<int, byte_values>, 4> pair_ends{};  // per slot and second byte: 0 for
                                                              // no pair, else a pair_kind
    int entered = 0;  // the condition that the entering pairs open (a block comment)
};

// What a pair's rule does (note [copied runs]); the values are the emitted ones.
enum pair_kind : int {
    pair_copied = 1,    // copies the two bytes
    pair_opening = 2,   // ... and counts one nesting more
    pair_closing = 3,   // ... and one less while nested; at none it leaves the condition
    pair_entering = 4,  // opens a block comment (in a statement)
};

using stop_sets = std::array<condition_stops, condition_count>;

// Derives every condition's set; refuses only what the emitted form cannot hold.
checked<stop_sets> derive_stop_sets(const rule_tables &tables, copy_kind_of kind);

// The library's own rules: what each action does, read from the rule lists' action names.
copy_kind project_copy_kind(int rule, unsigned char first_byte);

// The text of the generated source file that defines the fast path's stop sets.
std::string emit_stop_sets_source(const stop_sets &sets);

}  // namespace quillscan::tablegen
