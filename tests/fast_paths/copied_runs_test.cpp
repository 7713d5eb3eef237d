// The fast path against the table engine alone: every scanner finds the stops the byte map
// finds, and where the fast path copies ahead the lexer's results stay those of the tables,
// around the bytes at which the copying must stop.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/lexer_harness.h"
#include "conditions.h"
#include "engine_storage.h"
#include "fast_path/stop_scan.h"
#include "fast_path/stop_set.h"

namespace quillscan {
namespace {

using namespace std::string_literals;

using fast_path::scanner;

std::vector<scanner> scanners_here() {
    std::vector<scanner> kinds{scanner::portable};
#if defined(__x86_64__)
    kinds.push_back(scanner::sse2);
    if (__builtin_cpu_supports("ssse3")) kinds.push_back(scanner::ssse3);
#elif defined(__aarch64__)
    kinds.push_back(scanner::neon);
#endif
    return kinds;
}

// Random texts of stop bytes, word bytes and NULs, scanned from every start to every end a
// short tail can meet, in every condition's set: the first stop as the byte map finds it.
TEST(StopScan, EveryScannerFindsWhatTheByteMapFinds) {
    std::mt19937 random(15);
    const std::string pieces = "'\"$*/\\;:( )-aZ9_\n\xff\x80\0"s;
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<std::size_t>(random() % 80), 'x');
        for (char &c : text) c = pieces[random() % pieces.size()];
        const char *begin = text.data();
        for (int condition = 0; condition < condition_count; ++condition) {
            const fast_path::stop_set &set = fast_path::stop_sets[condition];
            for (std::size_t from = 0; from <= text.size(); from += 1 + random() % 7) {
                const char *expected = begin + from;
                while (expected < begin + text.size() &&
                       !set.scan[static_cast<unsigned char>(*expected)])
                    ++expected;
                for (scanner kind : scanners_here()) {
                    const char *found =
                        fast_path::find_stop(set, begin + from, begin + text.size(), begin, kind);
                    ASSERT_EQ(found - begin, expected - begin)
                        << "scanner " << int(kind) << ", condition " << condition << ", from "
                        << from << " in a text of " << text.size();
                }
            }
        }
    }
}

// The search for a delimiter's first two bytes, over texts dense with them and with near misses,
// from every start and to every end: the first place as a byte by byte search finds it, a pair
// that straddles two blocks or ends at the end marker included.
TEST(StopScan, PairSearchFindsTheFirstPlaceOfTheTwoBytes) {
    std::mt19937 random(17);
    const std::string pieces = "$$$tbx \0\xff"s;
    for (int round = 0; round < 300; ++round) {
        std::string text(static_cast<std::size_t>(random() % 90), 'x');
        for (char &c : text) c = pieces[random() % pieces.size()];
        text.push_back('\0');  // the end marker, which the search may read
        const char *begin = text.data();
        const std::size_t size = text.size() - 1;
        for (const char *pair : {"$t", "$$", "t$", "\xff$"}) {
            for (std::size_t from = 0; from <= size; from += 1 + random() % 5) {
                for (std::size_t to = from; to <= size; to += 1 + random() % 9) {
                    std::size_t expected = from;
                    while (expected < to &&
                           !(text[expected] == pair[0] && text[expected + 1] == pair[1]))
                        ++expected;
                    EXPECT_EQ(
                        fast_path::find_pair(begin + from, begin + to, begin, pair[0], pair[1]) -
                            begin,
                        static_cast<std::ptrdiff_t>(expected))
                        << "from " << from << " to " << to << " in a text of " << size;
                }
            }
        }
    }
}

// The run finders chosen for each condition and scanner: the first stop as the byte map finds
// it, passing the stop bytes that are copied tokens of their own before the byte after them (the
// star and the slash inside a comment, unless they begin or end one; a dollar in a body).
TEST(StopScan, RunFindersPassLoneStopsAsTheByteMapsSay) {
    std::mt19937 random(16);
    const std::string pieces = " * ** */ /* / $ $a$ $$ ' '' \\' \\ x\n\0"s;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        while (text.size() < static_cast<std::size_t>(random() % 90)) {
            const std::size_t at = random() % pieces.size();
            text += pieces.substr(at, 1 + random() % 3);
        }
        const char *begin = text.data();
        const char *end = begin + text.size();
        for (int condition = 0; condition < condition_count; ++condition) {
            const fast_path::stop_set &set = fast_path::stop_sets[condition];
            for (std::size_t from = 0; from <= text.size(); from += 1 + random() % 5) {
                const auto stop_from = [&](const char *at) {
                    while (at < end && !set.scan[static_cast<unsigned char>(*at)]) ++at;
                    return at;
                };
                const char *expected = stop_from(begin + from);
                while (set.has_lone && expected + 1 < end &&
                       set.lone[static_cast<unsigned char>(*expected)] &&
                       set.lone_ends[set.lone[static_cast<unsigned char>(*expected)] - 1]
                                    [static_cast<unsigned char>(expected[1])])
                    expected = stop_from(expected + 1);
                for (scanner kind : scanners_here()) {
                    const char *found =
                        fast_path::choose_run_finder(set, kind)(set, begin + from, end, begin);
                    ASSERT_EQ(found - begin, expected - begin)
                        << "scanner " << int(kind) << ", condition " << condition << ", from "
                        << from << " in " << ::testing::PrintToString(text);
                }
            }
        }
    }
}

// The counting run finders chosen for each condition and scanner: the run finder's stops passed
// on over every parenthesis the set counts, up to the first stop it does not count, with the
// depth counted as the rules count it (never below none) and the byte after the last one
// passed. Texts dense in parentheses, a block or two long, so that the counted stops fall in
// every place of a block and across blocks and short tails.
TEST(StopScan, CountingFindersPassAndCountParenthesesAsTheByteMapsSay) {
    std::mt19937 random(18);
    const std::string pieces = "((()))) (a, 'b') ; .c -- /* \\ \0"s;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const auto size = static_cast<std::size_t>(random() % 70);
        while (text.size() < size) {
            const std::size_t at = random() % pieces.size();
            text += pieces.substr(at, 1 + random() % 4);
        }
        text.push_back('\0');  // the end marker, which a finder reads at the end
        const char *begin = text.data();
        const char *end = begin + text.size() - 1;
        for (int condition = 0; condition < condition_count; ++condition) {
            const fast_path::stop_set &set = fast_path::stop_sets[condition];
            bool counts = false;
            for (const std::uint8_t counted : set.counted) counts = counts || counted != 0;
            ASSERT_EQ(set.has_counted, counts) << "condition " << condition;
            const auto map_stop = [&](const char *at) {
                for (;; ++at) {
                    while (at < end && !set.scan[static_cast<unsigned char>(*at)]) ++at;
                    const std::uint8_t row = set.lone[static_cast<unsigned char>(*at)];
                    if (!(set.has_lone && at + 1 < end && row != 0 &&
                          set.lone_ends[row - 1][static_cast<unsigned char>(at[1])]))
                        return at;
                }
            };
            for (std::size_t from = 0; from <= size; from += 1 + random() % 5) {
                for (const int depth_before : {0, 2}) {
                    int depth = depth_before;
                    const char *after = begin + from;
                    const char *stop = map_stop(after);
                    while (const std::uint8_t counted =
                               set.counted[static_cast<unsigned char>(*stop)]) {
                        if (counted == fast_path::counted_opening)
                            ++depth;
                        else if (depth > 0)
                            --depth;
                        after = stop + 1;
                        stop = map_stop(after);
                    }
                    for (scanner kind : scanners_here()) {
                        int parens = depth_before;
                        const fast_path::counted_stop found = fast_path::choose_counting_finder(
                            set, kind)(set, begin + from, end, begin, parens);
                        const auto where = [&] {
                            return "scanner " + std::to_string(int(kind)) + ", condition " +
                                   std::to_string(condition) + ", from " + std::to_string(from) +
                                   ", depth " + std::to_string(depth_before) + " in " +
                                   ::testing::PrintToString(text);
                        };
                        ASSERT_EQ(found.stop - begin, stop - begin) << where();
                        ASSERT_EQ(found.after - begin, after - begin) << where();
                        ASSERT_EQ(parens, depth) << where();
                    }
                }
            }
        }
    }
}

struct run_case {
    const char *name;
    std::vector<std::string> lines;
    int encoding;
    bool standard_strings;
    unsigned options = 0;  // quill_scan_set_options
};

void PrintTo(const run_case &c, std::ostream *out) {
    *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<run_case> &param) {
    return param.param.name;
}

class CopiedRuns : public ::testing::TestWithParam<run_case> {};

std::vector<testing::scan_step> scan_with(const run_case &c, bool fast) {
    testing::lexer lx;
    engine::use_fast_path(lx.ctx->engine, fast);
    quill_scan_set_options(lx.ctx, c.options);
    return lx.scan_lines(c.lines, c.encoding, c.standard_strings);
}

TEST_P(CopiedRuns, GiveTheTableEnginesResults) {
    EXPECT_EQ(scan_with(GetParam(), true), scan_with(GetParam(), false));
}

const run_case run_cases[] = {
    // A letter before a quote may be a prefix: the run is cut after the blank before the word.
    {"PrefixLettersBeforeQuotes",
     {"select ab'x', b'101', x'ff', n'y', e'it\\'s', u&'d', u&\"i\" uescape '!';"},
     CW_ENC_UTF8,
     true},
    // Leading blanks of an empty query buffer are dropped, and the run waits for its first byte.
    {"LeadingBlanksOfAnEmptyQuery",
     {"      select   1;   ", "   2;", "select 3;select 4;  \t select 5;"},
     CW_ENC_UTF8,
     true},
    {"StopsInLiteralsAndComments",
     {"select 'a''b' || E'c\\'d\\\\' , \"q\"\"r\" /* x /* y */ z ** / */ $t$ a $x$ $ $t$;"},
     CW_ENC_UTF8,
     false},
    {"BodiesOverLines",
     {"create function f() as $body$", "  select 1; -- not a comment here", "$body$;", "select 'a",
      "b''c", "d';"},
     CW_ENC_UTF8,
     true},
    // A number before an exponent letter gives the letter back; a word may hold dollars.
    {"NumbersAndWords", {"select 1e, 1ex, 1e5, a$b, $1, 1..2 from t;"}, CW_ENC_UTF8, true},
    // A run that stops where no copied token runs on (a parenthesis, a semicolon, a colon) is
    // copied up to the stop; before a quote, a dot, a sign or a dollar the word is the tables'.
    {"WordsBeforeCleanStops",
     {"select f(a)+g(b)-1e-5, 2e+3, x::int, t.c, 1.5, count(*), a$b$, e'x', u&'y'",
      "from t;insert into s(c)values(1);", "select a.b.c, x-1, abc+1, 1e.x, 9e-x, x1.2, n.'q';"},
     CW_ENC_UTF8,
     true},
    // Parentheses inside a run are counted as it passes them: a semicolon inside them is text,
    // a stray closer never takes the depth below none, and the depth carries over lines.
    {"ParenthesesInRuns",
     {"select f(a, (b)) ; x), (y; z) ;) ) (1;", "2);select (a,", "(b)", "), c)(d;e)f(", "g) ;",
      "insert into t (a, b) values (1, 'x'), (2, (3));"},
     CW_ENC_UTF8,
     true},
    // A dot before a name and an operator byte before a blank are passed where the run is
    // copied up to them; after a number, before a digit or another operator byte, and at the
    // end of a line the tables take them.
    {"LoneStopsInStatements",
     {"select a.b.c, t.col+1, x*y, x * y, 1.5.x, 1.e5, a..b, s.t.'q', f(x).y, a+-b, a <= b,",
      "a:b, a::b, a := b, $1.x, e.x'y', :v.w, a.", "b+", "-c %", "^ $", "x;"},
     CW_ENC_UTF8,
     true},
    // A comment's margin of stars is copied over; a star before a slash, or a slash before a
    // star, still ends or nests the comment.
    {"StarsInCommentMargins",
     {"/*", " * a row * of stars ** and / slashes", " * /* nested */ * ", " **/ select 1; /* x*",
      "*/ select $b$ $ 1 $$ $x $b$;"},
     CW_ENC_UTF8,
     true},
    // Nested openers and closers back to back are counted as the run passes them, the
    // outermost closer ends the comment, and a pair never takes the last byte of a line;
    // doubled quotes and escapes back to back are copied over.
    {"PairsBackToBack",
     {"/*/*/*/* a */; */*/ b ; */ select 1; /*", "/*/**/;*/; x */*/ y; /*/**/*/ ; */ select 1;",
      "select '''''', 'it''s', '''';", "/* **/*/ ***/ c; */ z; /*/", "*/*", "/ d */ ; */ 2;",
      "select e'\\'\\''''\\\\', \"a\"\"\"\"b\", e'\\x41\\u0041';", "/* /*+ hint */ ; /* */*/ 3;",
      "select '' '''' '", "'';"},
     CW_ENC_UTF8,
     true},
    // In a statement a comment that closes on its line is copied over with the runs around
    // it; one that stays open is left at its depth, and a longer closer to the tables.
    {"CommentsInStatements",
     {"select 1 /**/ + /* a */ 2 /* /* n */ ; */ ;/**//**/x/**/ ;", "  /* lead */ select 3 /* open",
      "still */ 4 /*+ hint */; /***/ /* **/ 5; /*/**/;*/ 6;", "/*x*//", "*y*/;/* a */", "7 /* /* a",
      "*/ ; */ 8; /*/*", "*/ ; */ 9;"},
     CW_ENC_UTF8,
     true},
    // In a statement a plain string that a closer ends on its line is copied over with the runs
    // around it, whatever follows the closer (a blank, a minus, a comment, a line break before a
    // quote that rejoins it, the end of the line); one that stays open is left to the tables.
    {"LiteralsInStatements",
     {"select 'a', ('b'), 'c';'d' ,'e'::text||'f' - 'g'-1, 'h' -- x", "'i' 'j'", "'k''l' = 'm",
      "n', '', 'o' \t\x01 'p'\x02, N'q', e'r', 's'\n'rejoined' \n 'not', 't' --c\n'u';", "'", "';",
      "create function f() returns int begin atomic select 'a;b'; select 'c'; end;"},
     CW_ENC_UTF8,
     true},
    // Inside a dollar quote only its own delimiter closes it: foreign ones, back to back, sharing
    // their dollars, as prefixes or extensions of the tag, and a lone dollar are copied over, up
    // to the end of a line too; a NUL is the tables'.
    {"DollarBodiesWithForeignDelimiters",
     {"do $body$ $x$ $$ $ $1 $a$b$c$ $bod $bodyx$ $x$body$ x;", "$b$body$$body", "$body$; do $$ a",
      "$x$$ b $a$$$ $$; select $t$ $t$t$ $tt$ $t", "$", "x$t", "$t$t", "$$ $t$;",
      "select $q$ a\0$q$ $q$;"s},
     CW_ENC_UTF8,
     true},
    // A backslash escape of any length is walked over in an escape string.
    {"EscapesInEscapeStrings",
     {"select e'\\u0041\\U00000041\\x4\\x41g\\101\\7\\08\\u12 \\q' || e'\\", "\\'\\x' x", "';"},
     CW_ENC_UTF8,
     true},
    // Escape, bit and hex strings are passed from their prefix letter on, as plain ones; a word
    // that ends in such a letter before a quote is no prefix.
    {"PrefixedLiteralsInStatements",
     {"select e'a\\'b', B'101', x'ff' , E'\\\\'||b'1'-x'a' -- c", "select b'1", "\\' , x'f",
      "\\' , e'g", "\\' ';", "X'a'\n'b', eb'x', abe'y', b'1'\x01, e'\\u0041', x'a' \n 'b';"},
     CW_ENC_UTF8,
     true},
    // After a closer, one or two blanks or commas before the next opener are copied with
    // the literal and the run goes on at the opener: a quote, a comment, a cast's colons; a
    // variable, an operator, a parenthesis (counted, before a quote too), a control byte (the
    // end marker's class), a prefix letter or a third byte of the gap leave the run as it was,
    // and a gap at the end of a line goes with the line.
    {"GapsBetweenLiterals",
     {"select 'a' 'b', 'c',  'd' ,'e'::t, 'f' ::u, 'g' /* c */ 'h' /x, 'i' :v, 'j' (1), 'k' e'l'",
      ", 'm' -- c", "'n'   'o'\t'p',\t'q' 'r' ,", "'s' ",
      "'t'('u'), 'v',('w'), 'x'\x01'y', 'z' \x02'0';"},
     CW_ENC_UTF8,
     true},
    {"LiteralsInNonstandardStatements",
     {"select 'a\\\\', 'b\\'c' 'd', 'e\\x41\\u0041f', 'g\\", "h', 'i'", "'j';"},
     CW_ENC_UTF8,
     false},
    {"PairsInNonstandardStrings",
     {"select '\\'\\'''', '\\\\''', 'x\\", "y''\\''';"},
     CW_ENC_UTF8,
     false},
    // A cast's colons, an assignment's and a range's dots are copied where a run stops at
    // them, a third colon or a dot after them left to the tables; a national string's letter
    // goes before its plain string, at the end of a line too, and a word that ends in n before
    // a quote is no prefix.
    {"CopiedPairsAndNationalStrings",
     {"::int x::int::text[], a:::b, a::::b, :=:v, x:= :v, 1...2, a..b.c, (1)::t, x::", ":",
      "::y, N'a', n'b''c'||N'' nn'x' in'y' N'", "' n", "'; select N'q\'", "', n'\'';",
      "create function f() returns int begin atomic select x::int, n'a'; end; x::y;"},
     CW_ENC_UTF8,
     true},
    {"NationalStringsWithoutStandardStrings",
     {"select N'a\'b', n'c\\'::text, N'", "d\'';"},
     CW_ENC_UTF8,
     false},
    // Watched for function bodies, the words of a statement's head and of a definition are the
    // tables' (CREATE [OR REPLACE] FUNCTION|PROCEDURE, near misses, BEGIN ... END), and the runs
    // after a head that is none are copied.
    {"StatementsWatchedForBodies",
     {"select 1; Create function f() begin atomic select 2; end; createx function g() begin "
      "atomic select 3; end;",
      "  insert into t values (1); /* c */ create procedure p() begin atomic select 4; end;",
      "(select 5); CREATE OR REPLACE function h() begin atomic select 6; end; e'x' create "
      "function i() begin atomic select 7; end;",
      "u&x; n'y' create function j() begin atomic select 8; end; x create function k() begin "
      "atomic select 9; end;",
      "cre", "ate function m() begin atomic select 10; end;", "create", "function n() begin",
      "atomic select 11; end; end; \xc3\xb1"
      "create function o() begin atomic select 12; end;",
      "begin; select 13; end; :v create function q() begin atomic select 14; end;",
      "create table t (begin int); create or replace view v as select 1; create or replace "
      "function r() begin atomic select 15; end;",
      "create orx function s() begin atomic select 16; end; create or replacex function t() "
      "begin atomic select 17; end; create Procedure u() begin atomic select 18; end;",
      "create proceduree v() begin atomic select 19; end; create or \xc3\xb1 function w() "
      "begin atomic select 20; end; create /* c */ function x() begin atomic select 21; end;",
      "create or replace", "function y() begin atomic select 22; end; create temp table z;"},
     CW_ENC_UTF8,
     true,
     QUILL_SCAN_SQL_BODIES},
    // A NUL inside the data is a byte of the run in a literal and a token of its own outside.
    {"NulInsideTheData", {"select a\0b, '\0', /* \0 */ 1;"s}, CW_ENC_UTF8, true},
    // Masked trail bytes (0x5c, a backslash, in SJIS) are copied ahead and restored.
    {"MaskedTrailBytes", {"select '\x95\x5c', \x95\x5c, E'\x95\x5c' \\; x;"}, CW_ENC_SJIS, true},
};

INSTANTIATE_TEST_SUITE_P(FastPath, CopiedRuns, ::testing::ValuesIn(run_cases), case_name);

}  // namespace
}  // namespace quillscan
