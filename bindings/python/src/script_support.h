// What the reader's bindings share: the options Python passes, a reader made from them, and an
// input that reads a bytes object in place.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module_parts.h"
#include "quillscan/quillscan_script.h"

namespace quillscan_python {

// What Python passes for a reader's options, checked and copied out of Python objects (so a
// reader can be made and run without the GIL).
struct reader_settings {
    int encoding;           // client encoding number, known to the library
    bool standard_strings;  // '...' keeps backslashes plain
    bool follow_includes;   // \i and \ir read their files
    bool sql_bodies;        // BEGIN ATOMIC ... END keeps its semicolons
    std::vector<std::pair<std::string, std::string>> variables;  // set before the first line
};

// variables: None or a dict of bytes to bytes; ValueError or TypeError for anything else.
reader_settings settings_from(int encoding, bool standard_strings, bool follow_includes,
                              bool sql_bodies, const py::object &variables);

struct script_deleter {
    void operator()(quill_script *script) const { quill_script_destroy(script); }
};
using script_ptr = std::unique_ptr<quill_script, script_deleter>;

// A reader with the settings and variables; ValueError for a name the table refuses.
script_ptr make_script(const reader_settings &settings);

// Python codec names indexed by encoding number, from the package (which knows Python's codecs):
// items are decoded with the one for the encoding the reader is in when it gives them.
class codec_table {
  public:
    explicit codec_table(const py::tuple &names);
    const char *operator[](int encoding) const;

  private:
    std::vector<std::string> names_;  // one per encoding number
};

// Adds data as an input read in place: the caller keeps the bytes object alive while the reader
// reads it (bytes never change, so the GIL is not needed for that).
void add_memory_input(quill_script *script, const char *file, const py::bytes &data);

}  // namespace quillscan_python
