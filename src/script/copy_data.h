// COPY ... FROM STDIN: the statement (or \copy command) after which the script's next lines
// are rows of data up to a line holding only \. , not SQL.
#pragma once

#include <string_view>

namespace quillscan::script {

// True for COPY table [(columns)] FROM STDIN, in any case, as dump files write it:
// COPY public.actor (actor_id, first_name) FROM stdin;
bool copies_from_stdin(std::string_view statement);

// True for the arguments of \copy table [(columns)] from stdin (the rest of its line).
bool copy_command_reads_stdin(std::string_view arguments);

// True for the line that ends a data block: \. alone (a CR after it is the CRLF line end).
bool ends_data(std::string_view line);

}  // namespace quillscan::script
