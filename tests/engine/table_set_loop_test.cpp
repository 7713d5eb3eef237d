// The matching loop over a table set given as data must agree with quill_yylex, the SQL rules'
// own loop, when it runs the SQL tables: same outcomes, same query text, same stops, on lines
// that reach every end-of-buffer case (NUL bytes in the data, variable values, line ends inside
// constructs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_hooks.h"
#include "rule_tables.h"
#include "table_set.h"
#include "variables/variable_fixture.h"

namespace quillscan::testing {
namespace {

constexpr engine::table_set sql_set{
    tables::yy_ec,
    tables::yy_walk,
    tables::yy_accept,
    tables::walk_row_shift,
    tables::end_of_buffer_action,
    tables::end_of_buffer_action + 1,
};

// One scan call as quill_scan makes it, through the data-driven loop.
int scan_with_table_set(quill_scan_context *ctx, KXExpBuffer query) {
    ctx->output = query;
    source_buffer *source =
        ctx->expansion_stack != nullptr ? ctx->expansion_stack->engine_buffer : ctx->line_buffer;
    quill_yy_switch_to_buffer(source, ctx->engine);
    return engine::run_table_set(ctx->engine, sql_set, ctx->saved_condition, engine::run_action);
}

// Every stop of a line: the loop's result and the query text at that point.
std::vector<std::string> stops(variable_lexer &lx, const std::string &line, bool data_driven) {
    std::vector<std::string> seen;
    lx.take();
    lx.setup(line);
    for (int guard = 0; guard < 100; ++guard) {
        const int result = data_driven ? scan_with_table_set(lx.ctx, lx.query)
                                       : quill_yylex(nullptr, lx.ctx->engine);
        seen.push_back(std::to_string(result) + ":" + lx.text() + "@" +
                       std::to_string(quill_scan_line_offset(lx.ctx)));
        if (result == LEX_END_OF_INPUT) break;
        if (!data_driven) lx.ctx->output = lx.query;
    }
    lx.finish();
    return seen;
}

TEST(table_set_loop, agrees_with_the_sql_loop_on_the_sql_tables) {
    const std::vector<std::string> lines = {
        "select 1; select 2",
        "select 'a;b' \"c;d\" $t$ ; $t$ /* ; */ x -- ;",
        std::string("select '\0' ; x\0y;\0", 18),
        "select :v, :'v', :{?v}; :w",
        "U&'d\\0061t' UESCAPE '!' ; e'\\'' b'01' x'ff'",
        "select (1;2); \\g \\; \\:x",
        "/* open",
        "$tag$ never closed",
        "",
        std::string(1, '\0'),
        "select 1 \\",
    };
    for (const std::string &line : lines) {
        SCOPED_TRACE(line);
        variable_lexer reference({{"v", "1; 2"}, {"w", "'\\x"}});
        variable_lexer data_driven({{"v", "1; 2"}, {"w", "'\\x"}});
        reference.ctx->output = reference.query;
        EXPECT_EQ(stops(data_driven, line, true), stops(reference, line, false));
        EXPECT_EQ(data_driven.ctx->saved_condition, reference.ctx->saved_condition);
    }
}

}  // namespace
}  // namespace quillscan::testing
