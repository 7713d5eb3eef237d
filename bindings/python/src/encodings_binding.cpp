// Client encoding names and numbers, and the decoding of statement bytes into str.
#include <cstring>
#include <string>

#include "kxsupport/kxsupport.h"
#include "module_parts.h"

namespace quillscan_python {

namespace {

std::string known_names() {
    std::string names;
    for (int id = 0; id < CW_ENC_COUNT; ++id) {
        if (const char *name = cw_encoding_name(id)) {
            if (!names.empty()) names += ", ";
            names += name;
        }
    }
    return names;
}

}  // namespace

int encoding_id(std::string_view name) {
    const std::string copy(name);
    // A NUL would cut the name short in the C lookup and could match a shorter name.
    const int id = copy.find('\0') == std::string::npos ? cw_encoding_id(copy.c_str()) : -1;
    if (id < 0)
        throw py::value_error("unknown client encoding " +
                              py::repr(py::str(copy)).cast<std::string>() +
                              "; known encodings: " + known_names());
    return id;
}

void check_encoding(int encoding) {
    if (cw_encoding_name(encoding) == nullptr)
        throw py::value_error("unknown client encoding number " + std::to_string(encoding) +
                              "; known encodings: " + known_names());
}

py::str decode_text(std::string_view text, const char *codec) {
    const auto size = static_cast<Py_ssize_t>(text.size());
    // UTF-8 is nearly every script: straight to its decoder, without the codec lookup by name.
    PyObject *decoded = std::strcmp(codec, "utf-8") == 0
                            ? PyUnicode_DecodeUTF8(text.data(), size, "surrogateescape")
                            : PyUnicode_Decode(text.data(), size, codec, "surrogateescape");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

void register_encodings(py::module_ &module) {
    module.def("encoding_id", &encoding_id, py::arg("name"),
               "The number of a client encoding name (case, '-' and '_' ignored; aliases such as "
               "'utf-8' and 'Shift_JIS' too). ValueError for an unknown name.");
    module.def(
        "encoding_name",
        [](int encoding) {
            check_encoding(encoding);
            return std::string(cw_encoding_name(encoding));
        },
        py::arg("encoding"), "The canonical name of an encoding number.");
    module.def(
        "encoding_names",
        [] {
            py::list names;
            for (int id = 0; id < CW_ENC_COUNT; ++id)
                if (const char *name = cw_encoding_name(id)) names.append(name);
            return names;
        },
        "The canonical names of every client encoding, in number order.");
}

}  // namespace quillscan_python
