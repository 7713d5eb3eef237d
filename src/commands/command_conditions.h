// The command lexer's conditions and the shape of its rule set (rule numbers, the engine's own
// action numbers above them). Shared by its rule list, its actions and the table generator.
#pragma once

#include "conditions.h"

namespace quillscan::commands {

enum command_condition : int {
    COMMAND_NAME = 0,     // just after the backslash: the command's name
    ARG_START = 1,        // before an argument: blanks are skipped, the command's end is seen
    IN_ARG = 2,           // inside an argument, outside quotes
    IN_SINGLE_QUOTE = 3,  // inside '...', with backslash escapes
    IN_DOUBLE_QUOTE = 4,  // inside "...", kept as typed
    IN_BACKQUOTE = 5,     // inside `...`, handed to the caller
    WHOLE_LINE = 6,       // the rest of the line, as typed
};

inline constexpr int condition_count = 7;

inline constexpr const char *condition_names[condition_count] = {
    "COMMAND_NAME",    "ARG_START",    "IN_ARG",     "IN_SINGLE_QUOTE",
    "IN_DOUBLE_QUOTE", "IN_BACKQUOTE", "WHOLE_LINE",
};

// Rules are 1..40; the engine's default rule is 41, the end of a buffer 42, the end of input in
// condition k 43 + k (note [fixed rows] in the table generator).
inline constexpr int highest_rule = 40;
inline constexpr int end_of_buffer_action = highest_rule + 2;
inline constexpr int first_end_of_input_action = highest_rule + 3;

}  // namespace quillscan::commands
