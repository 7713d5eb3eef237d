// COPY ... FROM STDIN: the statement (or \copy command) after which the script's next lines
// are rows of data up to a line holding only \. , not SQL.
#pragma once

#include <string_view>

#include "command_reader.h"

namespace quillsplit {

// True for COPY table [(columns)] FROM STDIN, in any case, as dump files write it:
// COPY public.actor (actor_id, first_name) FROM stdin;
bool copies_from_stdin(std::string_view statement);

// True for \copy table [(columns)] from stdin.
bool copies_from_stdin(const backslash_command &command);

// True for the line that ends a data block: \. alone (a CR after it is the CRLF line end).
bool ends_data(std::string_view line);

}  // namespace quillsplit
