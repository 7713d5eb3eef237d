// Recursive-descent parser of the rule notation. Named sub-patterns are copied into the tree where
// they are used, so every later step sees one self-contained tree per rule.
#include "pattern_parser.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "byte_text.h"

namespace quillscan::tablegen {

namespace {

// Parses a pattern with one method per level of binding: alternation splits at |, sequence lines
// up elements, repeated_atom wraps an element in the operators behind it, and atom reads a byte,
// set, name or group, going back to alternation for the group. They share one offset, pos_, which
// only moves forward. An error at any depth is thrown as a syntax_error, which parse_pattern turns
// into a refusal. parse_rules parses the sub-patterns first, then each rule against them, and
// stops at the first failure.
constexpr int largest_count = 255;  // keeps a mistyped count from blowing up the automaton

struct syntax_error {
    std::size_t offset;
    std::string what;
};

// Digits are left out, so the first character after a brace tells a count such as {2} from a name.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Any ASCII punctuation may be escaped to stand for itself; letters and digits may not, so that a
// mistyped escape such as \d is caught instead of meaning "d".
bool is_escapable_punctuation(char c) {
    // Plain char may be signed; the cast keeps bytes from 0x80 up from turning negative. A space
    // is not punctuation here, so a backslash before one is refused.
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return byte > 0x20 && byte < 0x7f && !letter && !is_digit(c);
}

pattern_node byte_node(const byte_set &set) {
    pattern_node node;
    node.type = pattern_node::kind::bytes;
    node.set = set;
    return node;
}

pattern_node single_byte(unsigned char byte) {
    byte_set set;
    set.set(byte);
    return byte_node(set);
}

// Folds a list into one node: no list is the empty text, a list of one is that element.
pattern_node joined(pattern_node::kind type, std::vector<pattern_node> items) {
    if (items.empty()) return pattern_node{};
    // Dropping the wrapper makes (a) and a yield the same tree.
    if (items.size() == 1) return std::move(items.front());
    pattern_node node;
    node.type = type;
    node.children = std::move(items);
    return node;
}

class parser {
  public:
    // Both the text and the name table are only referred to, so they must outlive the parser.
    parser(std::string_view text, const named_patterns &names) : text_(text), names_(names) {}

    pattern_node whole_pattern() {
        pattern_node node = alternation();
        // alternation stops only at the end or at a ) that no open group has claimed, so anything
        // left over is that parenthesis.
        if (!at_end()) fail(pos_, "a closing parenthesis without an opening one");
        return node;
    }

  private:
    [[noreturn]] void fail(std::size_t offset, std::string what) const {
        throw syntax_error{offset, std::move(what)};
    }

    bool at_end() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const {
        // Past the end this gives '\0', which matches no operator, digit or bracket. Where the end
        // must be told from a real byte, callers ask at_end or has.
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    bool has(std::size_t ahead) const { return pos_ + ahead < text_.size(); }

    pattern_node alternation() {
        std::vector<pattern_node> branches;
        // A branch may be empty: a| is a choice between a and the empty text.
        branches.push_back(sequence());
        while (!at_end() && peek() == '|') {
            ++pos_;
            branches.push_back(sequence());
        }
        return joined(pattern_node::kind::choice, std::move(branches));
    }

    pattern_node sequence() {
        std::vector<pattern_node> items;
        while (!at_end() && peek() != '|' && peek() != ')') items.push_back(repeated_atom());
        return joined(pattern_node::kind::sequence, std::move(items));
    }

    pattern_node repeated_atom() {
        pattern_node node = atom();
        // Operators stack from the inside out: a{2}{3} is three times two a's, and a+? is an
        // optional a+, not a lazy match.
        while (const std::optional<std::pair<int, int>> bounds = repetition()) {
            pattern_node repeat;
            repeat.type = pattern_node::kind::repeat;
            std::tie(repeat.min, repeat.max) = *bounds;
            repeat.children.push_back(std::move(node));
            node = std::move(repeat);
        }
        return node;
    }

    // The bounds of the repetition operator at the current offset, if one stands there.
    std::optional<std::pair<int, int>> repetition() {
        if (at_end()) return std::nullopt;
        switch (peek()) {
            case '*':
                ++pos_;
                return std::pair{0, unbounded};
            case '+':
                ++pos_;
                return std::pair{1, unbounded};
            case '?':
                ++pos_;
                return std::pair{0, 1};
            case '{':
                // A brace without a digit is left unread and ends the repetitions; sequence then
                // takes it as the next element, so in a{name} the name follows the a.
                if (is_digit(peek(1))) return count();
                return std::nullopt;
            default:
                return std::nullopt;
        }
    }

    // {n}, {n,} or {n,m}, after an element.
    std::pair<int, int> count() {
        const std::size_t start = pos_;
        ++pos_;
        // The offset of the opening brace is passed along so that errors point at the whole count,
        // not at a digit inside it.
        const int min = number(start);
        int max = min;
        if (peek() == ',') {
            ++pos_;
            // {3} gives 3 and 3, {2,5} gives 2 and 5, and {2,} has no upper bound.
            max = is_digit(peek()) ? number(start) : unbounded;
        }
        if (peek() != '}') fail(start, "a count needs digits and a closing brace");
        ++pos_;
        if (max != unbounded && max < min) fail(start, "a count's upper bound is below its lower");
        // Catches {0} and {0,0}; {0,} and {0,3} pass.
        if (max == 0) fail(start, "a count of zero repeats nothing");
        return {min, max};
    }

    int number(std::size_t start) {
        int value = 0;
        while (is_digit(peek())) {
            value = value * 10 + (peek() - '0');
            // Checked after each digit, so value is at most 255 before the next step and cannot
            // overflow, however long the number is.
            if (value > largest_count)
                fail(start, "a count above " + std::to_string(largest_count));
            ++pos_;
        }
        return value;
    }

    // Must not be called at the end or on | or ); sequence stops before those.
    pattern_node atom() {
        const std::size_t start = pos_;
        const char c = peek();
        switch (c) {
            case '(': {
                ++pos_;
                pattern_node inner = alternation();
                // The inner alternation ends only at the end or at a ), so when text is left, the
                // byte skipped next is the closing parenthesis.
                if (at_end()) fail(start, "an opening parenthesis without a closing one");
                ++pos_;
                return inner;
            }
            case '[':
                return byte_node(bracket_set());
            case '.': {
                ++pos_;
                byte_set set;
                // A full stop takes any single byte but a newline, including NUL and bytes from
                // 0x80 up, so it matches a byte, not a multibyte character.
                set.set();
                set.reset('\n');
                return byte_node(set);
            }
            case '{':
                return named();
            case '\\':
                return single_byte(escape());
            case '*':
            case '+':
            case '?':
                // repeated_atom consumes every operator behind an element, so one arrives here
                // only at the start of a pattern, branch or group.
                fail(start, std::string("\"") + c + "\" with nothing to repeat");
            case ']':
            case '}':
                fail(start, std::string("an unescaped \"") + c + "\"");
            default:
                ++pos_;
                return single_byte(static_cast<unsigned char>(c));
        }
    }

    pattern_node named() {
        const std::size_t start = pos_;
        ++pos_;
        if (is_digit(peek())) fail(start, "a count with nothing to repeat");
        const std::size_t name_start = pos_;
        while (!at_end() && is_name_char(peek())) ++pos_;
        if (pos_ == name_start || peek() != '}')
            fail(start, "a brace must hold a sub-pattern name (a-z, _) or a count");
        const std::string_view name = text_.substr(name_start, pos_ - name_start);
        ++pos_;
        const auto found = names_.find(name);
        if (found == names_.end()) fail(start, "unknown sub-pattern {" + std::string(name) + "}");
        // The copy is a single node, so an operator after {name} repeats the whole sub-pattern
        // without parentheses.
        return found->second;
    }

    // After a backslash, in a set or outside one.
    unsigned char escape() {
        const std::size_t start = pos_;
        ++pos_;
        if (at_end()) fail(start, "a backslash at the end of the pattern");
        const char c = peek();
        ++pos_;
        switch (c) {
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'f':
                return '\f';
            case 'x': {
                // Past the end peek gives '\0', which is no hex digit, so a cut-off \x4 gets the
                // same error as \xg1.
                const int high = hex_value(peek());
                const int low = hex_value(peek(1));
                if (high < 0 || low < 0) fail(start, "\\x needs two hexadecimal digits");
                pos_ += 2;
                return static_cast<unsigned char>(high * 16 + low);
            }
            default:
                if (!is_escapable_punctuation(c))
                    fail(start, "bad escape: a backslash before " +
                                    described_bytes(std::string(1, c)) +
                                    "; it takes n, r, t, f, xHH or punctuation");
                return static_cast<unsigned char>(c);
        }
    }

    // [abc], [a-z], [^...]: only ], \ and a leading ^ need escaping; a hyphen first or last is a
    // hyphen, anywhere else it must make a range.
    byte_set bracket_set() {
        const std::size_t start = pos_;
        ++pos_;
        const bool complement = !at_end() && peek() == '^';
        if (complement) ++pos_;
        byte_set set;
        bool first = true;
        for (;;) {
            if (at_end()) fail(start, "a byte set without its closing bracket");
            if (peek() == ']') break;
            const std::size_t item = pos_;
            // Looks at the raw byte before set_byte consumes it; an escaped hyphen starts with a
            // backslash and is thus allowed anywhere in a set.
            const bool plain_hyphen = peek() == '-';
            const unsigned char low = set_byte();
            // In [a-] the hyphen stands before the bracket and is a member, not a range. has(1)
            // keeps set_byte from reading past the end when the text stops after the hyphen.
            if (peek() == '-' && has(1) && peek(1) != ']') {
                ++pos_;
                const unsigned char high = set_byte();
                if (high < low) fail(item, "a range whose end is below its start");
                // The counter is an int because an unsigned char would wrap after 255 and never
                // end a range up to \xff.
                for (int b = low; b <= high; ++b) set.set(static_cast<std::size_t>(b));
            } else {
                // In [a-c-e] the second hyphen follows a finished range and is refused, since it
                // could be meant as a member or as a range.
                if (plain_hyphen && !first && peek() != ']')
                    fail(item, "a hyphen inside a byte set must come first or last");
                set.set(low);
            }
            first = false;
        }
        ++pos_;
        // [] is refused, but [^] passes and matches every byte, newline included.
        if (first && !complement) fail(start, "an empty byte set matches nothing");
        return complement ? ~set : set;
    }

    unsigned char set_byte() {
        if (peek() == '\\') return escape();
        // Reads without a bounds check: the caller must know that a byte is left.
        return static_cast<unsigned char>(text_[pos_++]);
    }

    std::string_view text_;
    const named_patterns &names_;
    std::size_t pos_ = 0;
};

}  // namespace

// No syntax_error leaves this function; callers see only the refusal with its offset into text.
checked<pattern_node> parse_pattern(std::string_view text, const named_patterns &names) {
    try {
        return {parser(text, names).whole_pattern(), {}};
    } catch (const syntax_error &error) {
        return checked<pattern_node>::refuse("offset " + std::to_string(error.offset) + ": " +
                                             error.what);
    }
}

checked<named_patterns> parse_subpatterns(std::span<const subpattern_definition> subpatterns) {
    named_patterns names;
    for (const subpattern_definition &sub : subpatterns) {
        const std::string label = "sub-pattern {" + std::string(sub.name) + "}";
        if (sub.name.empty() || !std::all_of(sub.name.begin(), sub.name.end(), is_name_char))
            return checked<named_patterns>::refuse(label + ": a name is a-z and _ only");
        if (names.contains(sub.name))
            return checked<named_patterns>::refuse(label + " is defined twice");
        // Only sub-patterns defined earlier are in names, so a reference to itself or to a later
        // one is refused as unknown. That rules out cycles and keeps every expansion finite.
        checked<pattern_node> tree = parse_pattern(sub.pattern, names);
        if (!tree)
            return checked<named_patterns>::refuse(label + " `" + std::string(sub.pattern) + "`, " +
                                                   tree.error);
        names.emplace(sub.name, std::move(*tree));
    }
    return {std::move(names), {}};
}

checked<std::vector<parsed_rule>> parse_rules(std::span<const rule_definition> rules,
                                              std::span<const subpattern_definition> subpatterns) {
    using result = checked<std::vector<parsed_rule>>;
    // All sub-patterns are parsed before any rule, so a broken one refuses the whole set even if
    // no rule uses it.
    const checked<named_patterns> names = parse_subpatterns(subpatterns);
    if (!names) return result::refuse(names.error);
    std::vector<parsed_rule> parsed;
    for (const rule_definition &rule : rules) {
        checked<pattern_node> tree = parse_pattern(rule.pattern, *names);
        if (!tree)
            return result::refuse("rule " + std::to_string(rule.number) + ", pattern `" +
                                  std::string(rule.pattern) + "`, " + tree.error);
        // Rules keep their order, and number and conditions pass through unchecked.
        parsed.push_back({rule.number, rule.conditions, std::move(*tree)});
    }
    return {std::move(parsed), {}};
}

}  // namespace quillscan::tablegen
