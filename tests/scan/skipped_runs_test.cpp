// A scan call that finds its line used up (an empty line, or the call after the last
// semicolon), or a line inside a comment, a literal or a body that one copied run takes whole,
// does not run the matching loop: it must leave the engine, the line's buffer, the context and
// the query buffer exactly as a run of the loop leaves them, in every condition and on both
// engine paths.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "common/lexer_harness.h"
#include "conditions.h"
#include "engine_storage.h"
#include "function_body_actions.h"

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

}  // namespace
}  // namespace quillscan
