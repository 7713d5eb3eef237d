// The line-at-a-time scanner for terminal authors: quill::Scanner with Python callables as the
// variable lookup and the warning sink. Lines, texts and names cross as bytes; the package's
// Scanner turns them into str in the client encoding.
#include <optional>
#include <string>
#include <utility>

#include "module_parts.h"
#include "quillscan/scanner.hpp"

namespace quillscan_python {

namespace {

// quill::Scanner keeps the first exception a callable throws and rethrows it from scan() once
// the lexer has stopped, so a Python exception raised in a callback reaches the caller of scan
// unchanged (pybind11 carries it in error_already_set). The callables read the Python objects
// through their slot, which the cycle collector may clear (see register_scanner).
quill::lookup_function python_lookup(const py::object *slot) {
    return [slot](std::string_view name, quill::quoting form) -> std::optional<std::string> {
        py::gil_scoped_acquire gil;
        if (slot->is_none()) return std::nullopt;
        py::object value = (*slot)(to_bytes(name), static_cast<int>(form));
        if (value.is_none()) return std::nullopt;
        if (!py::isinstance<py::bytes>(value))
            throw py::type_error("the lookup returned " +
                                 std::string(py::str(py::type::of(value).attr("__name__"))) +
                                 ", not bytes or None");
        return value.cast<std::string>();
    };
}

quill::warning_function python_warning(const py::object *slot) {
    return [slot](std::string_view message) {
        py::gil_scoped_acquire gil;
        if (!slot->is_none()) (*slot)(to_bytes(message));
    };
}

class scanner {
  public:
    scanner(int encoding, bool standard_strings, py::object lookup, py::object on_warning)
        : lookup_(std::move(lookup)),
          on_warning_(std::move(on_warning)),
          scanner_(make_options(encoding, standard_strings, lookup_.is_none() ? nullptr : &lookup_,
                                on_warning_.is_none() ? nullptr : &on_warning_)) {}
    scanner(const scanner &) = delete;
    scanner &operator=(const scanner &) = delete;

    // For the cycle collector: the callables may refer back to this scanner's owner.
    int visit_callables(visitproc visit, void *arg) {
        Py_VISIT(lookup_.ptr());
        Py_VISIT(on_warning_.ptr());
        return 0;
    }
    void clear_callables() {
        lookup_ = py::none();
        on_warning_ = py::none();
    }

    void setup(const py::bytes &line) {
        busy_guard guard(busy_, "the Scanner");
        const std::string_view bytes = line;
        scanner_.setup(bytes);  // copies the line, which is why no reference is kept
    }

    py::tuple scan() {
        busy_guard guard(busy_, "the Scanner");
        if (!scanner_.has_line())
            throw py::value_error("scan() with no line set up: call setup() first");
        quill::scan_result result;
        {
            py::gil_scoped_release release;  // a line may be long; callbacks take the GIL back
            result = scanner_.scan();
        }
        return py::make_tuple(static_cast<int>(result.outcome),
                              static_cast<int>(result.continuation), to_bytes(result.text));
    }

    void finish() {
        busy_guard guard(busy_, "the Scanner");
        scanner_.finish();
    }
    void reset() {
        busy_guard guard(busy_, "the Scanner");
        scanner_.reset();
    }
    void reselect_sql_lexer() {
        busy_guard guard(busy_, "the Scanner");
        scanner_.reselect_sql_lexer();
    }
    py::bytes query() const {
        busy_guard guard(busy_, "the Scanner");
        return to_bytes(scanner_.query());
    }
    py::bytes take_query() {
        busy_guard guard(busy_, "the Scanner");
        return to_bytes(scanner_.take_query());
    }
    void clear_query() {
        busy_guard guard(busy_, "the Scanner");
        scanner_.clear_query();
    }
    bool in_quote() const {
        busy_guard guard(busy_, "the Scanner");
        return scanner_.in_quote();
    }
    bool has_line() const {
        busy_guard guard(busy_, "the Scanner");
        return scanner_.has_line();
    }

  private:
    static quill::options make_options(int encoding, bool standard_strings,
                                       const py::object *lookup, const py::object *on_warning) {
        check_encoding(encoding);
        quill::options options;
        options.encoding = encoding;
        options.standard_strings = standard_strings;
        if (lookup != nullptr) options.lookup = python_lookup(lookup);
        if (on_warning != nullptr) options.warning = python_warning(on_warning);
        return options;
    }

    py::object lookup_;          // (name, quoting) -> bytes | None, or None
    py::object on_warning_;      // (message) -> None, or None
    quill::Scanner scanner_;     // the context, its query buffer and the line set up
    mutable bool busy_ = false;  // a call is running on it (see busy_guard)
};

}  // namespace

void register_scanner(py::module_ &module) {
    // With collector support, a lookup that refers back to the scanner's owner (a bound method
    // of the object holding the scanner, say) does not keep both alive for ever.
    auto gc_support = py::custom_type_setup([](PyHeapTypeObject *heap_type) {
        PyTypeObject *type = &heap_type->ht_type;
        type->tp_flags |= Py_TPFLAGS_HAVE_GC;
        type->tp_traverse = [](PyObject *self, visitproc visit, void *arg) {
            Py_VISIT(Py_TYPE(self));
            auto *instance = reinterpret_cast<py::detail::instance *>(self);
            if (!instance->get_value_and_holder().holder_constructed()) return 0;
            return py::cast<scanner &>(py::handle(self)).visit_callables(visit, arg);
        };
        type->tp_clear = [](PyObject *self) {
            auto *instance = reinterpret_cast<py::detail::instance *>(self);
            if (instance->get_value_and_holder().holder_constructed())
                py::cast<scanner &>(py::handle(self)).clear_callables();
            return 0;
        };
    });
    py::class_<scanner>(module, "Scanner",
                        "The lexer over one input stream, a line at a time (bytes in, bytes out).",
                        gc_support)
        .def(py::init<int, bool, py::object, py::object>(), py::arg("encoding"),
             py::arg("standard_strings"), py::arg("lookup"), py::arg("on_warning"))
        .def("setup", &scanner::setup, py::arg("line"))
        .def("scan", &scanner::scan)
        .def("finish", &scanner::finish)
        .def("reset", &scanner::reset)
        .def("reselect_sql_lexer", &scanner::reselect_sql_lexer)
        .def("query", &scanner::query)
        .def("take_query", &scanner::take_query)
        .def("clear_query", &scanner::clear_query)
        .def("in_quote", &scanner::in_quote)
        .def("has_line", &scanner::has_line);
}

}  // namespace quillscan_python
