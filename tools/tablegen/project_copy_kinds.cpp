// What the library's rule actions do with their tokens, for the fast path's stop sets: read
// from the action names in the rule lists, which the generator otherwise never sees.
#include <array>
#include <string_view>

#include "stop_sets.h"

namespace quillscan::tablegen {

namespace {

constexpr std::array<std::string_view, highest_rule + 1> action_names = [] {
    std::array<std::string_view, highest_rule + 1> names{};
#define QS_RULE(number, conditions, pattern, action) names[number] = #action;
#include "all_rules.def"
#undef QS_RULE
    return names;
}();

}  // namespace

// echo copies its token. separation copies blanks once the query buffer holds text; a line
// comment is taken not to copy (it is dropped, or kept by an option). word copies unless the
// statement is watched for a function body. number_before_exponent_letter (1e) keeps the number
// and gives the letter back, to be copied as the start of a word. The parentheses copy and
// count. A nested comment's opener keeps two bytes and nests one deeper, a comment's closer
// un-nests one or leaves the comment; a statement's comment opener opens one. A quote opens a
// plain string, a prefix and a quote an escape, bit or hex string, a national string's letter is
// kept alone before the quote that opens its plain string, and a literal's closer keeps its
// quote and returns to the statement; a dollar quote's delimiter closes it or is copied but for its
// last byte. Every other action is taken not to copy.
copy_kind project_copy_kind(int rule, unsigned char first_byte) {
    if (rule < 1 || rule > highest_rule) return copy_kind::other;
    const std::string_view action = action_names[static_cast<std::size_t>(rule)];
    if (action == "echo") return copy_kind::copies;
    if (action == "number_before_exponent_letter") return copy_kind::copies_in_parts;
    if (action == "word") return copy_kind::copies_unwatched;
    if (action == "open_parenthesis") return copy_kind::copies_opening;
    if (action == "close_parenthesis") return copy_kind::copies_closing;
    if (action == "open_nested_comment") return copy_kind::opens_nesting;
    if (action == "close_block_comment") return copy_kind::closes_nesting;
    if (action == "open_block_comment") return copy_kind::opens_comment;
    if (action == "open_plain_string") return copy_kind::opens_string;
    if (action == "open_escape_string") return copy_kind::opens_escape;
    if (action == "open_bit_string") return copy_kind::opens_bit_string;
    if (action == "open_hex_string") return copy_kind::opens_hex_string;
    if (action == "national_prefix") return copy_kind::prefixes_string;
    if (action == "close_literal") return copy_kind::closes_literal;
    if (action == "dollar_delimiter") return copy_kind::delimits_dollar;
    if (action == "separation")
        return first_byte == '-' ? copy_kind::other : copy_kind::copies_after_text;
    return copy_kind::other;
}

}  // namespace quillscan::tablegen
