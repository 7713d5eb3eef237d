// A rule set's tables taken as data, and the matching loop that runs them: how a lexer other
// than the SQL one (the command lexer) uses the engine on the same buffers.
#pragma once

#include <cstdint>

#include "quillscan/quillscan_engine.h"

namespace quillscan::engine {

// What the loop reads of a generated table set (note [fixed rows] and note [walk layout] in
// the table generator). The SQL rules' own loop, quill_yylex, keeps its tables as constants.
struct table_set {
    const std::uint8_t *byte_class;  // yy_ec: 256 entries
    const std::int16_t *walk;        // yy_walk: rows of 1 << walk_shift row offsets
    const std::int16_t *accept;      // yy_accept: one per row
    int walk_shift;                  // width of a yy_walk row, as a power of two
    int end_of_buffer_action;        // what the end-of-buffer row accepts
    int first_end_of_input_action;   // + k: the end of input in condition k
};

// Runs an action of the set: a rule, or the end of input in a condition. Returns
// action_continues (rule_hooks.h) or the value the loop returns.
using table_set_action = int (*)(engine_state *engine, int action);

// Matches tokens from the current buffer's position in condition (entered as the loop starts)
// and hands each to action until one returns a value other than action_continues, which the
// loop returns. Longest match, no backing up, as quill_yylex; NUL bytes in the data are data.
// It reads buffers over memory only: reaching the end of a stream buffer ends the process.
int run_table_set(engine_state *engine, const table_set &tables, int condition,
                  table_set_action action);

}  // namespace quillscan::engine
