// What one call of the command lexer works with: the mode, the argument being built, and what
// the actions must remember between the tokens of one argument.
#pragma once

#include <cstddef>

#include "context_storage.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_command.h"
#include "quillscan/quillscan_shared.h"

namespace quillscan::commands {

// Returned by an action that ends the call (engine::action_continues lets matching go on).
enum call_result : int {
    text_complete = 1,  // the name or the argument is complete
    no_argument = 2,    // the command has no more arguments
};

// The record lives on the call's stack; the context points at it while the call runs.
struct command_call {
    command_arg_mode mode;        // how the argument is read
    bool evaluate;                // false in ARG_NO_EVAL: no substitution, no callback at all
    bool ending;                  // quill_command_end: "\\" is taken, not left for a re-read
    KXExpBufferData text;         // the name or the argument; ctx->output points here
    KXExpBufferData typed;        // the open quoted piece as typed, for a missing close quote
    KXExpBufferData backquoted;   // the text between backquotes
    std::size_t piece_start;      // length of text where the open quoted piece began
    bool started;                 // a piece was read: the argument exists, also when empty
    command_arg_quoting quoting;  // how the first piece was written
    std::size_t unquoted_end;     // length of text after the last unquoted typed byte
    command_end end;              // where the arguments ended, once no_argument is returned
    bool rest_of_line;            // file-or-pipe mode met a leading |: the line is taken
    bool quote_left_open;         // the line ended inside a quoted piece
};

inline command_call *call_of(quill_scan_context *ctx) {
    return static_cast<command_call *>(scan::storage_of(ctx)->command_in_progress);
}

}  // namespace quillscan::commands
