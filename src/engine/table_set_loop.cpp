// The matching loop over a table set given as data: the plain form of quill_yylex's walk, for
// the rule sets that are not on the SQL hot path.
#include "table_set.h"

#include <cstddef>
#include <cstdio>

#include "buffer_state.h"
#include "engine_fatal.h"
#include "rule_hooks.h"
#include "token_actions.h"

namespace quillscan::engine {

namespace {

constexpr int nul_data_class = 1;  // the class NUL would have if column 0 did not catch it

// Where a walk stopped, as row offsets into the walk table.
struct walk_end {
    std::ptrdiff_t state;   // the last state
    std::ptrdiff_t before;  // the one before it: after a NUL into the end-of-buffer row, the
                            // state of the bytes before the NUL
};

walk_end follow(const table_set &tables, std::ptrdiff_t state, char *&scan) {
    std::ptrdiff_t before = state;
    for (;;) {
        const std::ptrdiff_t next =
            tables.walk[state + tables.byte_class[static_cast<unsigned char>(*scan)]];
        if (next <= 0) return {state, before};
        ++scan;
        before = state;
        state = next;
    }
}

void delimit(engine_state *engine, char *token_start, char *token_end) {
    engine->token_text = token_start;
    engine->token_length = static_cast<int32_t>(token_end - token_start);
    engine->held_byte = *token_end;
    *token_end = '\0';
    engine->position = token_end;
}

}  // namespace

int run_table_set(engine_state *engine, const table_set &tables, int condition,
                  table_set_action action) {
    if (current_buffer(engine) == nullptr)
        yy_fatal_error("fatal flex scanner internal error--no buffer to match");
    if (!engine->initialized) {
        // The position is the current buffer's already; only the streams take their defaults.
        engine->initialized = 1;
        if (engine->in_stream == nullptr) engine->in_stream = stdin;
        if (engine->out_stream == nullptr) engine->out_stream = stdout;
    }
    enter(engine, condition);
    const int shift = tables.walk_shift;

    for (;;) {
        *engine->position = engine->held_byte;
        char *token_start = engine->position;
        char *scan = token_start;
        walk_end walked = follow(tables, std::ptrdiff_t{engine->start_state} << shift, scan);
        int matched = tables.accept[walked.state >> shift];
        char *token_end = scan;
        while (matched == tables.end_of_buffer_action) {
            source_buffer *buffer = current_buffer(engine);
            if (buffer->status == BUFFER_NEW) {
                engine->data_count = buffer->data_count;
                buffer->status = BUFFER_NORMAL;
            }
            char *nul = scan - 1;
            char *end = buffer->bytes + engine->data_count;
            if (nul < end) {
                // A NUL inside the data is a byte of NUL's data class.
                const std::ptrdiff_t next = tables.walk[walked.before + nul_data_class];
                if (next <= 0) {
                    matched = tables.accept[walked.before >> shift];
                    token_end = nul;
                    break;
                }
                scan = nul + 1;
                walked = follow(tables, next, scan);
                matched = tables.accept[walked.state >> shift];
                token_end = scan;
                continue;
            }
            if (nul > end || buffer->refill)
                yy_fatal_error("fatal flex scanner internal error--end of buffer missed");
            if (nul == token_start) {
                // Nothing left where a token would begin.
                engine->position = token_start;
                matched = tables.first_end_of_input_action + current_condition(engine);
                token_end = nullptr;
                break;
            }
            matched = tables.accept[walked.before >> shift];
            token_end = nul;
        }
        if (token_end != nullptr) delimit(engine, token_start, token_end);
        const int result = action(engine, matched);
        if (result != action_continues) return result;
    }
}

}  // namespace quillscan::engine
