// The reader's options from Python, readers made from them, and inputs read from bytes objects.
#include "script_support.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kxsupport/kxsupport.h"

namespace quillscan_python {

namespace {

// An input held in memory: a bytes object, kept alive by the caller.
struct memory_input {
    const char *data;  // the bytes object's buffer, which never changes
    size_t size;       // its length
    size_t offset;     // bytes handed out so far
};

ptrdiff_t read_memory(void *handle, char *buffer, size_t capacity) {
    auto *input = static_cast<memory_input *>(handle);
    const size_t count = std::min(capacity, input->size - input->offset);
    std::memcpy(buffer, input->data + input->offset, count);
    input->offset += count;
    return static_cast<ptrdiff_t>(count);
}

void close_memory(void *handle) {
    delete static_cast<memory_input *>(handle);
}

}  // namespace

reader_settings settings_from(int encoding, bool standard_strings, bool follow_includes,
                              bool sql_bodies, const py::object &variables) {
    check_encoding(encoding);
    reader_settings settings{encoding, standard_strings, follow_includes, sql_bodies, {}};
    if (!variables.is_none()) {
        for (const auto &entry : py::cast<py::dict>(variables)) {
            if (!py::isinstance<py::bytes>(entry.first) || !py::isinstance<py::bytes>(entry.second))
                throw py::type_error("variables: names and values must be bytes");
            settings.variables.emplace_back(entry.first.cast<std::string>(),
                                            entry.second.cast<std::string>());
        }
    }
    return settings;
}

script_ptr make_script(const reader_settings &settings) {
    quill_script_options options;
    quill_script_options_init(&options);
    options.encoding = settings.encoding;
    options.standard_strings = settings.standard_strings;
    options.follow_includes = settings.follow_includes;
    options.sql_bodies = settings.sql_bodies;
    script_ptr script(quill_script_create(&options));
    for (const auto &[name, value] : settings.variables) {
        if (name.find('\0') != std::string::npos || value.find('\0') != std::string::npos ||
            !quill_script_set_variable(script.get(), name.c_str(), value.c_str()))
            throw py::value_error("variables: " + py::repr(to_bytes(name)).cast<std::string>() +
                                  " is not a variable name");
    }
    return script;
}

codec_table::codec_table(const py::tuple &names) {
    for (const py::handle name : names) names_.push_back(name.cast<std::string>());
    if (names_.size() != CW_ENC_COUNT)
        throw py::value_error("codecs: one Python codec for each of the " +
                              std::to_string(CW_ENC_COUNT) + " client encodings");
}

const char *codec_table::operator[](int encoding) const {
    // An encoding the reader took up is always one the library knows; ASCII keeps any other
    // bytes as surrogate escapes all the same.
    if (encoding < 0 || static_cast<size_t>(encoding) >= names_.size()) return "ascii";
    return names_[static_cast<size_t>(encoding)].c_str();
}

void add_memory_input(quill_script *script, const char *file, const py::bytes &data) {
    const std::string_view bytes = data;
    auto *input = new memory_input{bytes.data(), bytes.size(), 0};
    quill_script_add_input(script, file, {read_memory, close_memory, input});
}

}  // namespace quillscan_python
