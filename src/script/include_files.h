// Include files: where \i and \ir look for a file, the default way of opening one, and the
// identity that tells two paths of one file apart from two files.
#pragma once

#include <string>
#include <string_view>

#include "quillscan/quillscan_script.h"

namespace quillscan::script {

// \i takes its path as given (relative to the working directory); \ir relative to the directory
// of including_file (the path of the file that holds the command). An absolute path stays.
std::string resolve_include(std::string_view path, bool relative_to_file,
                            std::string_view including_file);

// The default opener: a source over a file descriptor, its identity the device and inode
// numbers, so that any path (a link, ../x/y.sql) of an open file counts as that file.
int open_file_source(const char *path, quill_script_source *source, char **identity, void *user);

// A source over standard input style descriptors that the caller owns (not closed).
quill_script_source descriptor_source(int fd, bool close_when_done);

}  // namespace quillscan::script
