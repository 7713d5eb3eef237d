// The splitter: runs the library's script reader over the inputs and hands the statements,
// backslash commands and COPY data it yields to the output writer, and its diagnostics to
// standard error.
#pragma once

#include "options.h"
#include "output_writer.h"

namespace quillsplit {

enum class split_status {
    ok,            // every input was split to its end
    check_failed,  // --check: an input ends inside a construct or an \if (reported)
    failed,        // an input could not be read, the output not written, or the output misses
                   // something (an include not read); everything else was still written
};

// Splits the inputs in order (standard input for "-"), the variables and settings carrying
// over from one input to the next; the lexical state does not.
split_status split_inputs(const options &opts, output_writer &writer);

}  // namespace quillsplit
