// The splitter: feeds an input to the lexer line by line, as a terminal does, and hands the
// statements, backslash commands and COPY data it finds to the output writer.
#pragma once

#include <string_view>

#include "output_writer.h"
#include "variable_table.h"

namespace quillsplit {

struct split_settings {
    int encoding;           // client encoding, as numbered by cw_encoding_id
    bool standard_strings;  // what '...' opens
    bool check;             // an input that ends inside a construct fails
};

enum class split_status {
    ok,            // the input was split to its end
    check_failed,  // --check: the input ends inside a construct (reported)
    failed,        // the input could not be read, or the output not written (reported)
};

// Splits one input to its end. Variables set by the script stay in `variables` for the next
// input; the lexical state does not carry over. `interactive`: the input is a terminal, so a
// prompt goes to standard error before each line and each item is flushed as it ends.
split_status split_input(int fd, std::string_view display_name, bool interactive,
                         const split_settings &settings, variable_table &variables,
                         output_writer &writer);

}  // namespace quillsplit
