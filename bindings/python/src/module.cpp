// The extension module quillscan._quillscan: types in, types out. The conveniences (iterators,
// records, files, str handling) live in the pure-Python package around it.
#include "module_parts.h"

PYBIND11_MODULE(_quillscan, module) {
    module.doc() = "The compiled core of quillscan; use the quillscan package instead.";
    quillscan_python::register_encodings(module);
    quillscan_python::register_scanner(module);
    quillscan_python::register_script(module);
    quillscan_python::register_split(module);
}
