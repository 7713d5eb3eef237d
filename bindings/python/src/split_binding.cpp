// A whole script at once: its statements as a list, made with the GIL released, and the same
// work without any Python objects (the library's own rate, which the benchmark compares with).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "module_parts.h"
#include "quillscan/scanner.hpp"

namespace quillscan_python {

namespace {

using variable_map = std::map<std::string, std::string, std::less<>>;

variable_map variables_from(const py::object &variables) {
    variable_map table;
    if (variables.is_none()) return table;
    for (const auto &entry : py::cast<py::dict>(variables)) {
        if (!py::isinstance<py::bytes>(entry.first) || !py::isinstance<py::bytes>(entry.second))
            throw py::type_error("variables: names and values must be bytes");
        table.emplace(entry.first.cast<std::string>(), entry.second.cast<std::string>());
    }
    return table;
}

std::vector<quill::statement> split_script(const py::bytes &script, int encoding,
                                           bool standard_strings, const variable_map &variables) {
    check_encoding(encoding);
    quill::options options;
    options.encoding = encoding;
    options.standard_strings = standard_strings;
    if (!variables.empty()) {
        options.lookup = [&variables](std::string_view name,
                                      quill::quoting form) -> std::optional<std::string> {
            if (form != quill::quoting::as_is) return std::nullopt;  // quoting needs the reader
            const auto found = variables.find(name);
            if (found == variables.end()) return std::nullopt;
            return found->second;
        };
    }
    const std::string_view bytes = script;
    py::gil_scoped_release release;  // the bytes object is immutable and held by the caller
    return quill::split(bytes, std::move(options));
}

py::list split(const py::bytes &script, int encoding, bool standard_strings,
               const py::object &variables, const py::object &codec) {
    const variable_map table = variables_from(variables);
    const std::vector<quill::statement> statements =
        split_script(script, encoding, standard_strings, table);
    py::list result(statements.size());
    const std::string codec_name = codec.is_none() ? std::string() : codec.cast<std::string>();
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const std::string &text = statements[i].text;
        py::object item = codec.is_none() ? py::object(to_bytes(text))
                                          : py::object(decode_text(text, codec_name.c_str()));
        PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(i), item.release().ptr());
    }
    return result;
}

std::size_t count_statements(const py::bytes &script, int encoding, bool standard_strings) {
    return split_script(script, encoding, standard_strings, variable_map()).size();
}

}  // namespace

void register_split(py::module_ &module) {
    module.def("split", &split, py::arg("script"), py::arg("encoding"), py::arg("standard_strings"),
               py::arg("variables"), py::arg("codec"),
               "The statements of a script: str decoded with codec, or bytes when codec is None.");
    module.def("count_statements", &count_statements, py::arg("script"), py::arg("encoding"),
               py::arg("standard_strings"),
               "How many statements split finds, without making Python objects: the library "
               "alone, for comparing the binding's cost with.");
}

}  // namespace quillscan_python
