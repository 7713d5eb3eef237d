// What the extension's parts share: their registration functions, the guard that keeps one call
// at a time on an object whose C state is used with the GIL released, and byte conversions.
#pragma once

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string_view>

namespace quillscan_python {

namespace py = pybind11;

void register_encodings(py::module_ &module);
void register_scanner(py::module_ &module);
void register_script(py::module_ &module);
void register_split(py::module_ &module);

// The number of an encoding name; ValueError naming every known one when it is unknown.
int encoding_id(std::string_view name);
// ValueError unless the number is an encoding the library knows.
void check_encoding(int encoding);

// Marks an object busy for the length of a call. The C state is used with the GIL released, so
// a second call meanwhile (from another thread, or from a callback of the first call) would
// find it half-way through a scan: it is refused instead.
class busy_guard {
  public:
    busy_guard(bool &busy, const char *what) : busy_(busy) {
        if (busy_) throw std::runtime_error(std::string(what) + " is already in use by a call");
        busy_ = true;
    }
    ~busy_guard() { busy_ = false; }
    busy_guard(const busy_guard &) = delete;
    busy_guard &operator=(const busy_guard &) = delete;

  private:
    bool &busy_;  // the object's flag; only read and written with the GIL held
};

inline py::bytes to_bytes(std::string_view text) {
    return py::bytes(text.data(), text.size());
}

// Text in the client encoding as str: codec is a Python codec name; bytes it cannot decode
// become surrogate escapes, so nothing is lost and encoding back gives the same bytes.
py::str decode_text(std::string_view text, const char *codec);

}  // namespace quillscan_python
