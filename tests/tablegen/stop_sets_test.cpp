// The fast path's stop sets as the generator derives them: the SQL rules' sets stop where the
// constructs can change anything, and a rule that does not copy is never copied over.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "stop_sets.h"
#include "tablegen.h"
#include "test_rule_sets.h"

namespace quillscan::tablegen {
namespace {

stop_sets sql_sets() {
    const table_build build =
        build_rule_tables(testing::full_rule_set(), testing::named_subpatterns(), sql_shape);
    EXPECT_TRUE(build.tables) << build.error;
    const checked<stop_sets> sets = derive_stop_sets(*build.tables, project_copy_kind);
    EXPECT_TRUE(sets) << sets.error;
    return *sets;
}

// The sets derived as if the rules of one kind did anything else (a made-up kind).
template <copy_kind dropped>
stop_sets sets_without() {
    const table_build build =
        build_rule_tables(testing::full_rule_set(), testing::named_subpatterns(), sql_shape);
    EXPECT_TRUE(build.tables) << build.error;
    const checked<stop_sets> sets = derive_stop_sets(*build.tables, [](int rule, unsigned char b) {
        const copy_kind kind = project_copy_kind(rule, b);
        return kind == dropped ? copy_kind::other : kind;
    });
    EXPECT_TRUE(sets) << sets.error;
    return *sets;
}

std::string printable(const byte_set &bytes) {
    std::string out;
    for (int b = 1; b < 256; ++b)
        if (bytes[static_cast<std::size_t>(b)]) out += b > 0x20 && b < 0x7f ? char(b) : '?';
    return out;
}

TEST(StopSets, SqlConditionsStopWhereTheirConstructsCanChangeAnything) {
    const stop_sets sets = sql_sets();
    const struct {
        scan_condition condition;
        copy_mode mode;
        std::string_view stop;      // exactly the printable stop bytes
        std::string_view boundary;  // printable bytes that must be boundaries
        bool needs_text;
    } cases[] = {
        {IN_STRING, copy_mode::up_to_stop, "'", "", false},
        {IN_ESCAPE_STRING, copy_mode::up_to_stop, "'\\", "", false},
        {IN_BIT_STRING, copy_mode::up_to_stop, "'", "", false},
        {IN_HEX_STRING, copy_mode::up_to_stop, "'", "", false},
        {IN_UNICODE_STRING, copy_mode::up_to_stop, "'", "", false},
        {IN_QUOTED_IDENT, copy_mode::up_to_stop, "\"", "", false},
        {IN_UNICODE_IDENT, copy_mode::up_to_stop, "\"", "", false},
        {IN_DOLLAR_STRING, copy_mode::up_to_stop, "$", "", false},
        {IN_BLOCK_COMMENT, copy_mode::up_to_stop, "*/", "", false},
        {NORMAL, copy_mode::up_to_boundary, "!\"#$%&'()*+-./:;<=>?@\\^`|~", ",[]{}", true},
    };
    for (const auto &c : cases) {
        const condition_stops &set = sets[static_cast<std::size_t>(c.condition)];
        SCOPED_TRACE(condition_names[c.condition]);
        EXPECT_EQ(set.mode, c.mode);
        EXPECT_EQ(set.needs_text, c.needs_text);
        byte_set printable_stop = set.stop;
        for (int b = 0; b <= 0x20; ++b) printable_stop.reset(static_cast<std::size_t>(b));
        printable_stop.reset(0x7f);
        for (int b = 0x80; b < 256; ++b) printable_stop.reset(static_cast<std::size_t>(b));
        EXPECT_EQ(printable(printable_stop), c.stop);
        for (char b : c.boundary) EXPECT_TRUE(set.boundary[static_cast<unsigned char>(b)]) << b;
        // A NUL inside the data is matched as data in every one of these bodies.
        EXPECT_FALSE(set.stop[0]);
    }
    // Blanks cut a statement's run; letters, digits and high bytes never do.
    const condition_stops &normal = sets[NORMAL];
    for (char b : std::string_view(" \t\n\r\f"))
        EXPECT_TRUE(normal.boundary[static_cast<unsigned char>(b)]);
    for (char b : std::string_view("aZ_09"))
        EXPECT_FALSE(normal.boundary[static_cast<unsigned char>(b)]);
    EXPECT_FALSE(normal.boundary[0xff]);
    // No copied token runs into a bracket, a semicolon or an operator byte, so a run is copied
    // up to them; a word may go on into a quote (b'), a dollar or an ampersand (u&'), a number
    // into a dot or a sign (1.5, 1e-5).
    for (char b : std::string_view("();:*/<=>!|"))
        EXPECT_TRUE(normal.clean[static_cast<unsigned char>(b)]) << b;
    for (char b : std::string_view("'$&.+-"))
        EXPECT_FALSE(normal.clean[static_cast<unsigned char>(b)]) << b;
    // After a cut, a letter begins one word that runs to the stop and ends at a dot or a sign;
    // a digit may begin a number that goes on into them, or gives its exponent letter back.
    for (char b : std::string_view("aZ_"))
        EXPECT_TRUE(normal.single_first[static_cast<unsigned char>(b)]) << b;
    EXPECT_TRUE(normal.single_first[0xc3]);
    EXPECT_FALSE(normal.single_first['7']);
    for (char b : std::string_view(".+-();"))
        EXPECT_TRUE(normal.single_clean[static_cast<unsigned char>(b)]) << b;
    for (char b : std::string_view("'$&"))
        EXPECT_FALSE(normal.single_clean[static_cast<unsigned char>(b)]) << b;
    // Inside a comment a star is a copied token of its own unless a star or a slash follows, a
    // slash unless a star follows; a literal's quote never is (it may end the literal).
    const condition_stops &comment = sets[IN_BLOCK_COMMENT];
    const int star = comment.lone['*'];
    const int slash = comment.lone['/'];
    ASSERT_GT(star, 0);
    ASSERT_GT(slash, 0);
    EXPECT_TRUE(comment.lone_ends[static_cast<std::size_t>(star - 1)][' ']);
    EXPECT_FALSE(comment.lone_ends[static_cast<std::size_t>(star - 1)]['*']);
    EXPECT_FALSE(comment.lone_ends[static_cast<std::size_t>(star - 1)]['/']);
    EXPECT_TRUE(comment.lone_ends[static_cast<std::size_t>(slash - 1)]['x']);
    EXPECT_FALSE(comment.lone_ends[static_cast<std::size_t>(slash - 1)]['*']);
    EXPECT_EQ(sets[IN_STRING].lone['\''], 0);
    // In a statement a dot is a token of its own unless a digit or a dot follows, an operator
    // byte unless another one follows (a run copied up to one passes it); a quote or a
    // parenthesis never is a copied token.
    const int dot = normal.lone['.'];
    const int star_op = normal.lone['*'];
    ASSERT_GT(dot, 0);
    ASSERT_GT(star_op, 0);
    EXPECT_TRUE(normal.lone_ends[static_cast<std::size_t>(dot - 1)]['p']);
    EXPECT_FALSE(normal.lone_ends[static_cast<std::size_t>(dot - 1)]['5']);
    EXPECT_FALSE(normal.lone_ends[static_cast<std::size_t>(dot - 1)]['.']);
    EXPECT_TRUE(normal.lone_ends[static_cast<std::size_t>(star_op - 1)][' ']);
    EXPECT_FALSE(normal.lone_ends[static_cast<std::size_t>(star_op - 1)]['=']);
    EXPECT_EQ(normal.lone['+'], star_op);
    EXPECT_EQ(normal.lone['\''], 0);
    EXPECT_EQ(normal.lone['('], 0);
    // Only blanks begin a token that an empty query buffer drops; a run that starts with a word
    // is copied into it.
    EXPECT_EQ(normal.text_first.count(), 5u);
    for (char b : std::string_view(" \t\n\r\f"))
        EXPECT_TRUE(normal.text_first[static_cast<unsigned char>(b)]);
    EXPECT_FALSE(normal.text_first['s']);
    // The parentheses are tokens of one byte whatever follows: a run counts them and goes on;
    // nothing else is counted, in no condition.
    EXPECT_EQ(normal.counted['('], 1);
    EXPECT_EQ(normal.counted[')'], 2);
    for (int condition = 0; condition < condition_count; ++condition) {
        const condition_stops &set = sets[static_cast<std::size_t>(condition)];
        for (int b = 0; b < byte_values; ++b) {
            if (condition == NORMAL && (b == '(' || b == ')')) continue;
            EXPECT_EQ(set.counted[static_cast<std::size_t>(b)], 0)
                << condition_names[condition] << " " << b;
        }
    }
    // After a Unicode-escape construct only blanks are copied: everything else may begin UESCAPE
    // or leave the condition.
    for (scan_condition after : {AFTER_UNICODE_IDENT, AFTER_UNICODE_STRING}) {
        EXPECT_FALSE(sets[after].stop[' ']);
        EXPECT_TRUE(sets[after].stop['U']);
        EXPECT_TRUE(sets[after].stop['-']);
    }
}

// A made-up kind: rule 32 (the escape string's body) takes its token for itself, so in that
// condition nothing but the other rules' bytes may be copied, and the backslash rules are then
// all that copies.
copy_kind without_escape_body(int rule, unsigned char first_byte) {
    if (rule == 32) return copy_kind::other;
    return project_copy_kind(rule, first_byte);
}

TEST(StopSets, ARuleThatDoesNotCopyIsNeverCopiedOver) {
    const table_build build =
        build_rule_tables(testing::full_rule_set(), testing::named_subpatterns(), sql_shape);
    ASSERT_TRUE(build.tables) << build.error;
    const checked<stop_sets> sets = derive_stop_sets(*build.tables, without_escape_body);
    ASSERT_TRUE(sets) << sets.error;
    const condition_stops &escape = (*sets)[IN_ESCAPE_STRING];
    EXPECT_TRUE(escape.stop['a']);
    EXPECT_TRUE(escape.stop[' ']);
    // The standard string's body is another rule and still copies.
    EXPECT_FALSE((*sets)[IN_STRING].stop['a']);
}

// Made-up kinds: a parenthesis whose rule only copies is no stop of its own, so it is never
// counted; one that does something else stays a stop that no run passes.
copy_kind parentheses_as(copy_kind opening, copy_kind closing, int rule, unsigned char byte) {
    const copy_kind kind = project_copy_kind(rule, byte);
    if (kind == copy_kind::copies_opening) return opening;
    if (kind == copy_kind::copies_closing) return closing;
    return kind;
}

TEST(StopSets, OnlyAParenthesisThatCountsIsCountedOver) {
    const table_build build =
        build_rule_tables(testing::full_rule_set(), testing::named_subpatterns(), sql_shape);
    ASSERT_TRUE(build.tables) << build.error;
    const checked<stop_sets> plain = derive_stop_sets(*build.tables, [](int rule, unsigned char b) {
        return parentheses_as(copy_kind::copies, copy_kind::other, rule, b);
    });
    ASSERT_TRUE(plain) << plain.error;
    const condition_stops &normal = (*plain)[NORMAL];
    EXPECT_FALSE(normal.stop['(']);
    EXPECT_EQ(normal.counted['('], 0);
    EXPECT_TRUE(normal.stop[')']);
    EXPECT_EQ(normal.counted[')'], 0);
}

// The pair kind of a stop byte followed by second in a set, 0 for none.
int pair_of(const condition_stops &set, unsigned char stop, unsigned char second) {
    const int row = set.pair[stop];
    return row == 0 ? 0 : set.pair_ends[static_cast<std::size_t>(row - 1)][second];
}

TEST(StopSets, PairsAreTokensOfTwoBytesWhateverFollows) {
    const stop_sets sets = sql_sets();
    // Inside a comment a slash before a star opens a nested comment, which keeps two bytes
    // whatever operator bytes follow; a star before a slash closes one; a star before a star
    // may be the start of a longer closer, so it is no pair.
    const condition_stops &comment = sets[IN_BLOCK_COMMENT];
    EXPECT_EQ(pair_of(comment, '/', '*'), pair_opening);
    EXPECT_EQ(pair_of(comment, '*', '/'), pair_closing);
    EXPECT_EQ(pair_of(comment, '*', '*'), 0);
    EXPECT_EQ(pair_of(comment, '/', '/'), 0);
    // A doubled quote is copied; in an escape string a backslash takes most bytes after it, but
    // not those that may begin a longer escape (hex, octal, Unicode).
    EXPECT_EQ(pair_of(sets[IN_STRING], '\'', '\''), pair_copied);
    EXPECT_EQ(pair_of(sets[IN_QUOTED_IDENT], '"', '"'), pair_copied);
    const condition_stops &escape = sets[IN_ESCAPE_STRING];
    EXPECT_EQ(pair_of(escape, '\\', '\''), pair_copied);
    EXPECT_EQ(pair_of(escape, '\\', 'n'), pair_copied);
    for (unsigned char longer : std::string_view("x0u7U"))
        EXPECT_EQ(pair_of(escape, '\\', longer), 0) << longer;
    // In a statement the pairs are the comment opener, which enters a comment whatever operator
    // bytes follow, the quote, which opens a plain string whatever follows, the prefix letters
    // of escape, bit and hex strings before a quote, a national string's letter, a token of its
    // own before the quote of a plain string, and the copied tokens of two bytes from a stop
    // that no byte after them continues: a cast's colons, an assignment's, a range's dots (the
    // other stops mostly begin tokens of their own; a Unicode string's prefix has three bytes).
    // A run goes on at each of them.
    const condition_stops &normal = sets[NORMAL];
    EXPECT_EQ(pair_of(normal, '/', '*'), pair_entering);
    EXPECT_EQ(normal.entered, IN_BLOCK_COMMENT);
    EXPECT_EQ(normal.strings[0], IN_ESCAPE_STRING);
    EXPECT_EQ(normal.strings[1], IN_STRING);
    const struct {
        unsigned char prefix;
        int pair;
    } prefixes[] = {{'e', pair_escape},     {'E', pair_escape},     {'b', pair_bit_string},
                    {'B', pair_bit_string}, {'x', pair_hex_string}, {'X', pair_hex_string}};
    for (const auto &p : prefixes) {
        EXPECT_EQ(pair_of(normal, p.prefix, '\''), p.pair) << p.prefix;
        EXPECT_EQ(pair_of(normal, p.prefix, 'a'), 0) << p.prefix;
    }
    EXPECT_EQ(normal.prefixed[0], IN_ESCAPE_STRING);
    EXPECT_EQ(normal.prefixed[1], IN_BIT_STRING);
    EXPECT_EQ(normal.prefixed[2], IN_HEX_STRING);
    for (unsigned char national : std::string_view("nN")) {
        EXPECT_EQ(pair_of(normal, national, '\''), pair_national) << national;
        EXPECT_EQ(pair_of(normal, national, 'a'), 0) << national;
    }
    const struct {
        const char *text;
        int pair;
    } copied[] = {{"::", pair_copied},
                  {":=", pair_copied},
                  {"..", pair_copied},
                  // A variable's colon, a number's dot and a parameter's dollar begin longer
                  // tokens; a line comment is dropped, not copied.
                  {":a", 0},
                  {":'", 0},
                  {".5", 0},
                  {"$1", 0},
                  {"--", 0}};
    for (const auto &c : copied)
        EXPECT_EQ(pair_of(normal, static_cast<unsigned char>(c.text[0]),
                          static_cast<unsigned char>(c.text[1])),
                  c.pair)
            << c.text;
    EXPECT_EQ(printable(normal.opens), "'./:BENXbenx");
    for (int b = 0; b < byte_values; ++b) {
        if (std::string_view("/'eEbBxXnN:.").find(static_cast<char>(b)) == std::string_view::npos) {
            EXPECT_EQ(normal.pair[static_cast<std::size_t>(b)], 0) << b;
        }
        if (b != '*') {
            EXPECT_EQ(pair_of(normal, '/', static_cast<unsigned char>(b)), 0) << b;
        }
        // The control bytes share the end marker's class, so no pair ends in them.
        const bool control =
            (b < 0x20 && std::string_view("\t\n\f\r").find(char(b)) == std::string_view::npos) ||
            b == 0x7f;
        if (!control) {
            EXPECT_EQ(pair_of(normal, '\'', static_cast<unsigned char>(b)), pair_string) << b;
        }
    }
    // The end marker, a NUL, never begins or ends a pair.
    for (int condition = 0; condition < condition_count; ++condition) {
        const condition_stops &set = sets[static_cast<std::size_t>(condition)];
        EXPECT_EQ(set.pair[0], 0) << condition_names[condition];
        for (int b = 0; b < byte_values; ++b) {
            if (const int row = set.pair[static_cast<std::size_t>(b)]) {
                EXPECT_EQ(set.pair_ends[static_cast<std::size_t>(row - 1)][0], 0);
            }
        }
    }
}

// A made-up kind: were the nested opener's rule to do anything else, the slash would be no pair.
TEST(StopSets, ANestedOpenerThatDoesNotNestIsNoPair) {
    const stop_sets sets = sets_without<copy_kind::opens_nesting>();
    const condition_stops &comment = sets[IN_BLOCK_COMMENT];
    EXPECT_EQ(pair_of(comment, '/', '*'), 0);
    EXPECT_EQ(pair_of(comment, '*', '/'), pair_closing);
}

// Made-up kinds: a quote that opened anything but a plain string would be no pair; a prefix
// that is longer (u&') never begins one; a national string's letter that did anything but go
// before its string would be none.
TEST(StopSets, OnlyAQuoteThatOpensAPlainStringIsPassed) {
    const stop_sets sets = sets_without<copy_kind::opens_string>();
    EXPECT_EQ(sets[NORMAL].pair[static_cast<unsigned char>('\'')], 0);
    EXPECT_EQ(pair_of(sets[NORMAL], '/', '*'), pair_entering);
    for (unsigned char prefix : std::string_view("uU&"))
        EXPECT_EQ(sql_sets()[NORMAL].pair[prefix], 0) << prefix;
    const stop_sets without_national = sets_without<copy_kind::prefixes_string>();
    for (unsigned char national : std::string_view("nN"))
        EXPECT_EQ(without_national[NORMAL].pair[national], 0) << national;
}

// A made-up kind: were the cast's rule to do anything but copy, its colons would be no pair.
TEST(StopSets, OnlyACopiedTokenOfTwoBytesIsAStatementsCopiedPair) {
    const stop_sets sets = sets_without<copy_kind::copies>();
    EXPECT_EQ(sets[NORMAL].pair[static_cast<unsigned char>(':')], 0);
    EXPECT_EQ(pair_of(sets[NORMAL], '/', '*'), pair_entering);
}

// What the fast path does with a rule's match: a closer that keeps its quote and returns to the
// statement (before blanks or a minus too) closes the literal, but not the closer of a literal
// that goes on after it; the doubled quote and the quote that rejoins the literal after a line
// break are copied; a dollar quote's delimiter is one.
TEST(StopSets, RuleEffectsFollowTheActions) {
    const std::vector<int> effects = rule_effects(project_copy_kind);
    ASSERT_EQ(effects.size(), static_cast<std::size_t>(highest_rule) + 1);
    const struct {
        int rule;
        int effect;
    } expected[] = {{9, effect_closes_literal},
                    {10, effect_closes_literal},
                    {16, effect_closes_literal},
                    {17, effect_closes_literal},
                    {22, effect_closes_literal},
                    {23, effect_closes_literal},
                    {24, effect_none},
                    {25, effect_none},
                    {19, effect_none},
                    {48, effect_none},
                    {30, effect_copies},
                    {38, effect_copies},
                    {42, effect_dollar_delimiter}};
    for (const auto &e : expected)
        EXPECT_EQ(effects[static_cast<std::size_t>(e.rule)], e.effect) << e.rule;
}

// A run walks a stop's tokens only where every token from it copies or is a dollar quote's
// delimiter: the dollar inside a dollar quote and the backslash of an escape string, not a
// literal's quote (a closer) nor a comment's star or slash (nesting).
TEST(StopSets, WalkedStopsAreThoseWhoseTokensAllCopy) {
    const stop_sets sets = sql_sets();
    EXPECT_EQ(printable(sets[IN_DOLLAR_STRING].walked), "$");
    EXPECT_EQ(printable(sets[IN_ESCAPE_STRING].walked), "\\");
    for (const int condition : {IN_STRING, IN_BLOCK_COMMENT, IN_QUOTED_IDENT, NORMAL})
        EXPECT_FALSE(sets[static_cast<std::size_t>(condition)].walked.any())
            << condition_names[condition];
    EXPECT_FALSE(sets_without<copy_kind::delimits_dollar>()[IN_DOLLAR_STRING].walked.any());
    // Only a dollar quote is a body that its delimiter alone closes: in an escape string the
    // quote, no walked stop, closes it.
    EXPECT_TRUE(sets[IN_DOLLAR_STRING].closed_by_tag);
    for (int condition = 0; condition < condition_count; ++condition) {
        if (condition != IN_DOLLAR_STRING) {
            EXPECT_FALSE(sets[static_cast<std::size_t>(condition)].closed_by_tag)
                << condition_names[condition];
        }
    }
}

// The rule and the length of the longest token at the start of text (no NUL in it) in
// condition, over the tables: every state a byte leads to accepts, so the walk ends where the
// next byte leads nowhere.
struct token {
    int rule;
    std::size_t length;
};
token longest(const rule_tables &tables, int condition, std::string_view text) {
    int state = start_row(condition);
    std::size_t length = 0;
    while (length < text.size()) {
        const int next =
            tables.next(state, tables.byte_class[static_cast<unsigned char>(text[length])]);
        if (next <= 0) break;
        state = next;
        ++length;
    }
    return {tables.accept[static_cast<std::size_t>(state)], length};
}

// A literal's closer is known without a match where the tables' token is the quote alone (a
// quote before a comma, a parenthesis or a letter), or the quote and a blank before what no gap
// goes on over (another quote too: no line break came between); never before what may go on to
// a doubled quote, a closer with a minus, a line comment or a literal continued after a line
// break, whatever follows those.
TEST(StopSets, ClosersAreKnownFromTheBytesAfterThem) {
    const table_build build =
        build_rule_tables(testing::full_rule_set(), testing::named_subpatterns(), sql_shape);
    ASSERT_TRUE(build.tables) << build.error;
    const rule_tables &tables = *build.tables;
    const stop_sets sets = *derive_stop_sets(tables, project_copy_kind);
    const std::vector<int> effects = rule_effects(project_copy_kind);
    for (const int condition : {IN_STRING, IN_ESCAPE_STRING, IN_BIT_STRING, IN_HEX_STRING}) {
        const condition_stops &set = sets[static_cast<std::size_t>(condition)];
        EXPECT_EQ(printable(set.closers), "'") << condition_names[condition];
        EXPECT_TRUE(set.closes_before[',']);
        EXPECT_TRUE(set.closes_before[')']);
        EXPECT_TRUE(set.closes_through[' ']);
        EXPECT_TRUE(set.closes_after[',']);
        // A doubled quote is a token only in plain and escape strings; a bit string's quote
        // before a quote closes it.
        const bool doubles = condition == IN_STRING || condition == IN_ESCAPE_STRING;
        EXPECT_EQ(set.closes_before['\''], !doubles) << condition_names[condition];
        for (const unsigned char goes_on : std::string_view("-\n")) {
            EXPECT_FALSE(set.closes_before[goes_on] || set.closes_through[goes_on]) << goes_on;
            EXPECT_FALSE(set.closes_after[goes_on]) << goes_on;
        }
        EXPECT_FALSE(set.closes_after[' ']);
        // Every mark against the tables, with any byte after.
        for (int b = 1; b < byte_values; ++b) {
            const auto second = static_cast<char>(b);
            for (int c = 1; c < byte_values; ++c) {
                const std::string text{'\'', second, static_cast<char>(c), '\0'};
                const token t = longest(tables, condition, std::string_view(text).substr(0, 3));
                const bool closes =
                    effects[static_cast<std::size_t>(t.rule)] == effect_closes_literal;
                if (set.closes_before[static_cast<std::size_t>(b)]) {
                    ASSERT_TRUE(closes && t.length == 1) << condition_names[condition] << ' ' << b;
                } else if (set.closes_through[static_cast<std::size_t>(b)] &&
                           set.closes_after[static_cast<std::size_t>(c)]) {
                    ASSERT_TRUE(closes && t.length == 2)
                        << condition_names[condition] << ' ' << b << ' ' << c;
                }
            }
        }
        EXPECT_FALSE(set.closes_before[0] || set.closes_through[0] || set.closes_after[0]);
    }
    // No other condition closes a literal by its quote; a quoted identifier's closer is another
    // rule's.
    for (const int condition :
         {NORMAL, IN_BLOCK_COMMENT, IN_DOLLAR_STRING, IN_QUOTED_IDENT, IN_UNICODE_STRING})
        EXPECT_FALSE(sets[static_cast<std::size_t>(condition)].closers.any())
            << condition_names[condition];
    // A made-up kind: a closer that did anything else is known by no byte.
    EXPECT_FALSE(sets_without<copy_kind::closes_literal>()[IN_STRING].closers.any());
}

}  // namespace
}  // namespace quillscan::tablegen
