// A scan call that finds its line used up (an empty line, or the call after the last
// semicolon), or a line inside a comment, a literal or a body that one copied run takes whole,
// does not run the matching loop: it must leave the engine, the line's buffer, the context and
// the query buffer exactly as a run of the loop leaves them, in every condition and on both
// engine paths. Lines that the lexer lets a caller append without setting them up must leave
// what setting up, scanning and finishing each leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/lexer_harness.h"
#include "conditions.h"
#include "engine_storage.h"
#include "function_body_actions.h"
#include "whole_lines.h"

namespace quillscan {
namespace {

using testing::lexer;
using testing::scan_step;

// What a caller can see of the engine, the line's buffer and the context; positions are
// offsets into the line's scan text, so that two contexts compare.
struct seen_state {
    void *semantic_value;
    int start_state;
    std::ptrdiff_t token_text;
    int token_length;
    char held_byte;
    std::ptrdiff_t position;
    int engine_count;
    FILE *engine_in;
    FILE *engine_out;
    int initialized;
    std::size_t stack_top;
    std::size_t stack_capacity;
    bool line_current;
    FILE *buffer_in;
    std::ptrdiff_t buffer_position;
    int buffer_count;
    int status;
    int refill;
    int lineno;
    int column;
    int saved_condition;
    int paren_level;
    int last_start_offset;
    bool start_pending;
    std::size_t statement_start;
    int body_watch;
    int body_level;
    int line_offset;
    std::string scan_text;  // the line's scan text with both end markers
    std::string query;
    bool operator==(const seen_state &) const = default;
};

seen_state seen(const lexer &lx) {
    const quill_scan_context *ctx = lx.ctx;
    const engine_state *e = ctx->engine;
    const source_buffer *b = ctx->line_buffer;
    const char *base = ctx->line_scan_text;
    return {e->semantic_value,
            e->start_state,
            e->token_text - base,
            e->token_length,
            e->held_byte,
            e->position - base,
            e->data_count,
            e->in_stream,
            e->out_stream,
            e->initialized,
            e->stack_top,
            e->stack_capacity,
            e->buffer_stack[e->stack_top] == b,
            b->in_stream,
            b->position - base,
            b->data_count,
            b->status,
            b->refill,
            b->lineno,
            b->column,
            ctx->saved_condition,
            ctx->paren_level,
            ctx->last_start_offset,
            ctx->start_pending,
            ctx->statement_start,
            ctx->body_watch,
            ctx->body_level,
            quill_scan_line_offset(ctx),
            std::string(base, static_cast<std::size_t>(b->capacity) + 2),
            lx.text()};
}

// The scan call's work around the loop, with the loop always run.
int run_loop(lexer &lx) {
    quill_scan_context *ctx = lx.ctx;
    ctx->output = lx.query;
    ctx->last_start_offset = -1;
    if (lx.query->len <= ctx->statement_start) rules::begin_statement(ctx, lx.query->len);
    ctx->start_pending = lx.query->len == 0;
    const int result = quill_yylex(nullptr, ctx->engine);
    ctx->start_pending = false;
    return result;
}

TEST(UsedUpLine, LeavesWhatTheMatchingLoopLeaves) {
    // Each line is scanned up to its end by the scan call; the call after that is the one
    // compared. An empty line is compared while its buffer is new.
    const char *lines[] = {"", "x", "select 1;", "a; b;", "'x", "$$ x"};
    // A stream set on the engine after set-up is the one a new buffer takes at its end.
    for (FILE *stream : {static_cast<FILE *>(nullptr), stdin}) {
        for (bool fast : {true, false}) {
            for (int condition = 0; condition < condition_count; ++condition) {
                for (const char *line : lines) {
                    SCOPED_TRACE(::testing::Message()
                                 << (fast ? "fast " : "tables ") << condition_names[condition]
                                 << " \"" << line << "\"");
                    lexer skipped;  // through the scan call
                    lexer run;      // through the loop
                    for (lexer *lx : {&skipped, &run}) {
                        engine::use_fast_path(lx->ctx->engine, fast);
                        lx->scan_line("");  // the engine's first run is behind it
                        lx->ctx->saved_condition = condition;
                        lx->setup(line);
                        if (stream != nullptr) quill_yyset_in(stream, lx->ctx->engine);
                    }
                    for (;;) {
                        const std::string line_text = line;
                        if (line_text.empty() || skipped.ctx->engine->position ==
                                                     skipped.ctx->line_scan_text + line_text.size())
                            break;
                        const scan_step a = skipped.scan();
                        const scan_step b = run.scan();
                        ASSERT_EQ(a, b);
                        if (a.outcome != OUTCOME_SEMICOLON) break;
                        skipped.take();
                        run.take();
                    }
                    ASSERT_EQ(seen(skipped), seen(run));
                    // A flag left set by a caller is cleared by the call either way.
                    skipped.ctx->start_pending = run.ctx->start_pending = true;
                    const scan_step a = skipped.scan();
                    EXPECT_EQ(run_loop(run), LEX_END_OF_INPUT);
                    EXPECT_EQ(seen(skipped), seen(run));
                    EXPECT_EQ(a.text, run.text());
                    // What follows goes on alike.
                    for (lexer *lx : {&skipped, &run}) {
                        lx->finish();
                        lx->take();
                    }
                    EXPECT_EQ(skipped.scan_lines({"y;", ""}), run.scan_lines({"y;", ""}));
                }
            }
        }
    }
}

TEST(WholeLine, LeavesWhatTheMatchingLoopLeaves) {
    // Lines that a body condition's run copies whole, and lines with a stop that it does not
    // (a quote, a dollar, a comment's end), in every condition; in an encoding that masks, the
    // bytes go out restored. The query buffer is empty or holds text, as the statement start
    // depends on it.
    using namespace std::string_literals;
    const struct {
        std::string text;
        int encoding;
    } lines[] = {
        {"x", CW_ENC_UTF8},
        {" * a margin * of ** stars / and slashes", CW_ENC_UTF8},
        {"a;b\\c:d -- e", CW_ENC_UTF8},
        {"it''s", CW_ENC_UTF8},
        {"x $ y $a b", CW_ENC_UTF8},
        {"end */ x", CW_ENC_UTF8},
        {"a\0b", CW_ENC_UTF8},
        {"\x95\x5c; \x95\x5c'", CW_ENC_SJIS},
        {"\x95\x5c; x", CW_ENC_SJIS},
    };
    for (bool fast : {true, false}) {
        for (bool holds_text : {false, true}) {
            for (int condition = 0; condition < condition_count; ++condition) {
                for (const auto &line : lines) {
                    SCOPED_TRACE(::testing::Message()
                                 << (fast ? "fast " : "tables ") << condition_names[condition]
                                 << (holds_text ? " after text" : "") << " "
                                 << ::testing::PrintToString(line.text));
                    lexer skipped;  // through the scan call
                    lexer run;      // through the loop
                    for (lexer *lx : {&skipped, &run}) {
                        engine::use_fast_path(lx->ctx->engine, fast);
                        lx->scan_line("");  // the engine's first run is behind it
                        if (holds_text) appendBinaryKXExpBuffer(lx->query, "q\n", 2);
                        lx->ctx->saved_condition = condition;
                        lx->setup(line.text, line.encoding);
                    }
                    ASSERT_EQ(seen(skipped), seen(run));
                    // A flag left set by a caller is cleared by the call either way.
                    skipped.ctx->start_pending = run.ctx->start_pending = true;
                    const scan_step a = skipped.scan();
                    const int result = run_loop(run);
                    EXPECT_EQ(seen(skipped), seen(run));
                    EXPECT_EQ(a.text, run.text());
                    if (result != LEX_END_OF_INPUT) continue;
                    for (lexer *lx : {&skipped, &run}) {
                        lx->finish();
                        lx->take();
                    }
                    EXPECT_EQ(skipped.scan_lines({"y';", "*/ $$ \" z;", ""}),
                              run.scan_lines({"y';", "*/ $$ \" z;", ""}));
                }
            }
        }
    }
}

// What the lexer keeps from one line to the next; an appended line must leave it as a scan
// leaves it.
std::string kept_state(const lexer &lx) {
    const quill_scan_context *ctx = lx.ctx;
    return std::to_string(ctx->saved_condition) + " " + std::to_string(ctx->paren_level) + " " +
           std::to_string(ctx->comment_level) + " " +
           (ctx->dollar_tag != nullptr ? ctx->dollar_tag : "-") + " " +
           std::to_string(ctx->last_start_offset) + " " + std::to_string(ctx->statement_start) +
           " " + std::to_string(ctx->body_watch) + "/" + std::to_string(ctx->body_level) + " " +
           std::to_string(ctx->encoding) + " " + std::to_string(ctx->standard_strings) + " |" +
           lx.text() + "|";
}

TEST(LinesWithoutSetUp, LeaveWhatTheirScansLeave) {
    // Lines of bodies, comments and literals with the stops that end them (the delimiter after
    // foreign ones, a comment's end after a lone star and slash, a quote after a doubled one,
    // a backslash), and bytes that end nothing there (semicolons, NULs, line ends).
    using namespace std::string_literals;
    const std::string texts[] = {
        "a\nb $x$ c\n$\nd $q$ e\nf",
        "x * y\n/ z\n\n*/ w\nv",
        "it''s\nno\\w\n\n' end\n",
        "a\0b\nc;d:e\n\" f\n",
        "\n\n\nlast",
        // In SJIS the 0x5C is a trail byte, which the lexer masks; in UTF8 a backslash.
        "ab\nc\x95\x5c' d\ne\n",
    };
    for (int encoding : {CW_ENC_UTF8, CW_ENC_SJIS})
        for (bool fast : {true, false}) {
            for (bool holds_text : {false, true}) {
                for (int condition = 0; condition < condition_count; ++condition) {
                    for (const std::string &text : texts) {
                        SCOPED_TRACE(::testing::Message()
                                     << cw_encoding_name(encoding) << " "
                                     << (fast ? "fast " : "tables ") << condition_names[condition]
                                     << (holds_text ? " after text" : "") << " "
                                     << ::testing::PrintToString(text));
                        lexer appended;  // the lines the lexer allows appended without a set-up
                        lexer scanned;   // every line set up, scanned and finished
                        for (lexer *lx : {&appended, &scanned}) {
                            engine::use_fast_path(lx->ctx->engine, fast);
                            lx->scan_line("", encoding);  // the engine's first run is behind it
                            if (holds_text) appendBinaryKXExpBuffer(lx->query, "q", 1);
                            lx->ctx->saved_condition = condition;
                            if (condition == IN_DOLLAR_STRING) lx->ctx->dollar_tag = strdup("$q$");
                        }
                        const std::size_t limit = scan::copyable_length(
                            appended.ctx, appended.query, text.data(), text.size(), encoding);
                        if (!fast || !holds_text) {
                            EXPECT_EQ(limit, 0u);
                        }
                        std::vector<std::string> lines;
                        for (std::size_t at = 0;;) {
                            const std::size_t lf = text.find('\n', at);
                            lines.push_back(
                                text.substr(at, lf == std::string::npos ? lf : lf - at));
                            if (lf == std::string::npos) break;
                            at = lf + 1;
                        }
                        std::size_t line = 0;
                        for (std::size_t end = lines[0].size(); end < limit && end < text.size();
                             end += 1 + lines[++line].size()) {
                            SCOPED_TRACE(::testing::Message() << "line " << line);
                            for (lexer *lx : {&appended, &scanned})
                                appendKXExpBufferChar(lx->query, '\n');
                            continuation_kind cont = static_cast<continuation_kind>(-1);
                            scan::append_copied_lines(appended.ctx, appended.query,
                                                      lines[line].data(), lines[line].size(),
                                                      encoding, true, &cont);
                            const std::vector<scan_step> steps =
                                scanned.scan_line(lines[line], encoding);
                            ASSERT_EQ(steps.size(), 1u);
                            EXPECT_EQ(scan_step({OUTCOME_INCOMPLETE, cont, appended.text()}),
                                      steps[0]);
                            ASSERT_EQ(kept_state(appended), kept_state(scanned));
                        }
                        // What follows goes on alike.
                        const std::vector<std::string> rest(lines.begin() + line, lines.end());
                        EXPECT_EQ(appended.scan_lines(rest, encoding),
                                  scanned.scan_lines(rest, encoding));
                        EXPECT_EQ(kept_state(appended), kept_state(scanned));
                    }
                }
            }
        }
}

// Where the lines that may be appended end: before the stop that ends the construct, or that
// the engine must look at, in each kind of construct; in an encoding that masks, before the
// first byte of a multibyte character too; and nowhere in a statement not begun, or with a
// line set up.
TEST(LinesWithoutSetUp, EndAtTheFirstStop) {
    const struct {
        int condition;
        const char *tag;
        const char *text;
        std::size_t limit;
    } cases[] = {
        {IN_DOLLAR_STRING, "$q$", "a\nb $x$ c\nd $q$ e", 12},
        {IN_DOLLAR_STRING, "$q$", "$q$", 0},
        {IN_BLOCK_COMMENT, nullptr, "x * y\n/ z\n*/ w", 10},
        {IN_BLOCK_COMMENT, nullptr, "x\n/* y", 2},
        {IN_STRING, nullptr, "a;\n\\b\n' c", 6},
        {IN_ESCAPE_STRING, nullptr, "a;\n\\b", 3},
        {IN_QUOTED_IDENT, nullptr, "a'b\n\"", 4},
        {NORMAL, nullptr, "a\nb", 0},
        {IN_DOLLAR_STRING, "$q$", "a\nb\x95\x5c\nc", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << condition_names[c.condition] << " "
                                          << ::testing::PrintToString(std::string(c.text)));
        const std::size_t length = std::strlen(c.text);
        lexer in_sjis;
        in_sjis.scan_line("", CW_ENC_SJIS);
        appendBinaryKXExpBuffer(in_sjis.query, "q", 1);
        in_sjis.ctx->saved_condition = c.condition;
        if (c.tag != nullptr) in_sjis.ctx->dollar_tag = strdup(c.tag);
        // The whole lines before a multibyte character.
        const std::string_view text(c.text);
        const std::size_t high = text.find('\x95');
        const std::size_t plain =
            high == std::string_view::npos ? high : text.substr(0, high).rfind('\n') + 1;
        EXPECT_EQ(scan::copyable_length(in_sjis.ctx, in_sjis.query, c.text, length, CW_ENC_SJIS),
                  std::min(c.limit, plain));
        lexer lx;
        lx.scan_line("");
        appendBinaryKXExpBuffer(lx.query, "q", 1);
        lx.ctx->saved_condition = c.condition;
        if (c.tag != nullptr) lx.ctx->dollar_tag = strdup(c.tag);
        EXPECT_EQ(scan::copyable_length(lx.ctx, lx.query, c.text, length, CW_ENC_UTF8), c.limit);
        // An encoding the context has set no line up in yet is checked by a set-up first.
        EXPECT_EQ(scan::copyable_length(lx.ctx, lx.query, c.text, length, CW_ENC_SJIS), 0u);
        lx.setup("x");
        EXPECT_EQ(scan::copyable_length(lx.ctx, lx.query, c.text, length, CW_ENC_UTF8), 0u);
        lx.finish();
        lx.take();
        EXPECT_EQ(scan::copyable_length(lx.ctx, lx.query, c.text, length, CW_ENC_UTF8), 0u);
    }
}

// A tag of multibyte characters, which the lexer compares in its masked form: in an encoding
// that masks, the delimiter that closes it is never taken for a line's plain bytes.
TEST(LinesWithoutSetUp, StopBeforeAMaskedDelimiter) {
    lexer lx;
    lx.scan_line("select $\x93\xfa$ a", CW_ENC_SJIS);
    ASSERT_EQ(lx.ctx->saved_condition, IN_DOLLAR_STRING);
    appendKXExpBufferChar(lx.query, '\n');
    const std::string text = "b\nc $\x93\xfa$;\n";
    const std::size_t limit =
        scan::copyable_length(lx.ctx, lx.query, text.data(), text.size(), CW_ENC_SJIS);
    EXPECT_EQ(limit, 2u);  // the first line may go in
}

// The public call for one line: it takes a line only as its scan would take it, and leaves
// everything alone when it does not.
TEST(LinesWithoutSetUp, OneLineTakenOnlyWhereItsScanCopiesIt) {
    const struct {
        const char *opener;  // the line before, which leaves a construct open or not
        const char *line;
        bool taken;
    } cases[] = {
        {"select $$", " body; with 'quotes' \\ and : colons", true},
        {"select $$", "end $$;", false},
        {"select $f$", "a $$ b $x$", true},
        {"select /* c", " more * comment / text", true},
        {"select /* c", " end */ 1;", false},
        {"select 'a", "b;c\\d", true},
        {"select 'a", "b' 1;", false},
        {"select E'a", "b\\n", false},
        {"select \"a", "b;'c", true},
        {"select (1,", "2);", false},
        {"select $$", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.opener << " / " << c.line);
        lexer appended;
        lexer scanned;
        for (lexer *lx : {&appended, &scanned}) {
            lx->scan_line(c.opener);
            appendKXExpBufferChar(lx->query, '\n');
        }
        const std::string before = kept_state(appended);
        // No line inside a construct answers parentheses: the call leaves it as it finds it.
        continuation_kind cont = CONT_PARENTHESIS;
        const int length = static_cast<int>(std::strlen(c.line));
        ASSERT_EQ(quill_scan_append_whole_line(appended.ctx, appended.query, c.line, length,
                                               CW_ENC_UTF8, true, &cont),
                  c.taken);
        if (!c.taken) {
            EXPECT_EQ(kept_state(appended), before);
            EXPECT_EQ(cont, CONT_PARENTHESIS);
            continue;
        }
        const std::vector<scan_step> steps = scanned.scan_line(c.line);
        EXPECT_EQ(steps, std::vector<scan_step>({{OUTCOME_INCOMPLETE, cont, appended.text()}}));
        EXPECT_EQ(kept_state(appended), kept_state(scanned));
        EXPECT_FALSE(quill_scan_append_whole_line(appended.ctx, appended.query, c.line, -1,
                                                  CW_ENC_UTF8, true, &cont));
    }
}

}  // namespace
}  // namespace quillscan
