// The script reader for Python: inputs from bytes, a path or a binary file object, items out in
// batches as records. The reader runs with the GIL released; only a file object's read takes it
// back.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "module_parts.h"
#include "quillscan/quillscan_script.h"
#include "script_support.h"

namespace quillscan_python {

namespace {

constexpr size_t batch_bytes = 1 << 20;    // text a batch holds before it is handed out
constexpr size_t batch_items_seen = 4096;  // items read for one batch, kept or not

// Owns a reader and the Python objects its inputs read from.
class reader {
  public:
    reader(int encoding, bool standard_strings, bool follow_includes, bool sql_bodies,
           const py::object &variables, py::tuple record_types, const py::tuple &codecs)
        : script_(make_script(
              settings_from(encoding, standard_strings, follow_includes, sql_bodies, variables))),
          record_types_(std::move(record_types)),
          codecs_(codecs),
          encoding_(encoding),
          tuple_new_(py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject *>(&PyTuple_Type))
                         .attr("__new__")) {
        if (record_types_.size() != 6)
            throw py::value_error("record_types: one type for each of the six item kinds");
    }
    // The inputs close before the bytes objects they read from are released.
    ~reader() { script_.reset(); }
    reader(const reader &) = delete;
    reader &operator=(const reader &) = delete;

    // File names and paths come as bytes (os.fsencode), so any name the system allows works.
    void add_bytes(const std::string &file, const py::bytes &data) {
        busy_guard guard(busy_, "the reader");
        inputs_.append(data);  // its buffer stays valid while the reader lives
        add_memory_input(live(), file.c_str(), data);
    }

    void add_path(const std::string &path) {
        busy_guard guard(busy_, "the reader");
        if (path.find('\0') != std::string::npos)
            throw py::value_error("a path cannot hold a NUL character");
        if (!quill_script_add_file(live(), path.c_str())) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
            throw py::error_already_set();
        }
    }

    // read_into(memoryview) -> int: the file object's readinto, or the package's stand-in
    // for objects with read alone.
    void add_stream(const std::string &file, py::object read_into) {
        busy_guard guard(busy_, "the reader");
        auto *input = new stream_input{this, std::move(read_into), py::object()};
        quill_script_add_input(live(), file.c_str(), {read_stream, close_stream, input});
    }

    // The next records of the kinds whose bit is set in kinds (1 << kind), in order: a list of
    // at most max_items, cut short after about a megabyte of text or a few thousand items of
    // other kinds (so a caller can be interrupted), or None when every input is read. An
    // exception from a file object's read is raised after the records read before it.
    py::object next_batch(unsigned kinds, size_t max_items) {
        busy_guard guard(busy_, "the reader");
        if (failure_) {
            finish();
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
        if (!script_) return py::none();
        py::list batch;
        size_t seen = 0;
        size_t bytes = 0;
        script_item item;
        while (batch.size() < max_items && bytes < batch_bytes && seen < batch_items_seen) {
            bool more;
            {
                py::gil_scoped_release release;
                more = quill_script_next(script_.get(), &item);
            }
            // What the reader makes of a failed read is not the script's: the exception is.
            if (failure_) break;
            if (!more) {
                finish();
                break;
            }
            ++seen;
            if ((kinds & (1U << item.kind)) != 0) {
                batch.append(record(item));
                bytes += item.length;
            }
        }
        if (failure_ && batch.empty()) {
            finish();
            std::rethrow_exception(std::exchange(failure_, nullptr));
        }
        if (batch.empty() && !script_) return py::none();
        return std::move(batch);
    }

    // Ends the run early: inputs are closed, later batches are empty.
    void close() {
        busy_guard guard(busy_, "the reader");
        finish();
    }

  private:
    struct stream_input {
        reader *owner;         // where a failure is kept
        py::object read_into;  // released with the GIL held, in close_stream
        py::object scratch;    // a bytearray the file object reads into
    };

    // The file object reads into a bytearray of our own, copied into the reader's buffer after:
    // a view of the reader's memory handed to Python code could outlive the call (a view made
    // from it survives even its release), and a write through it would land in the reader's
    // buffer, or in freed memory.
    static ptrdiff_t read_stream(void *handle, char *buffer, size_t capacity) {
        auto *input = static_cast<stream_input *>(handle);
        py::gil_scoped_acquire gil;
        if (input->owner->failure_) return 0;
        try {
            const auto wanted = static_cast<Py_ssize_t>(capacity);
            if (!input->scratch || PyByteArray_GET_SIZE(input->scratch.ptr()) < wanted) {
                input->scratch = py::reinterpret_steal<py::object>(
                    PyByteArray_FromStringAndSize(nullptr, wanted));
                if (!input->scratch) throw py::error_already_set();
            }
            Py_ssize_t count;
            {
                py::object view = py::memoryview(
                    input->scratch)[py::slice(0, static_cast<py::ssize_t>(wanted), 1)];
                py::object got = input->read_into(view);
                if (got.is_none())
                    throw py::value_error(
                        "the file object has no data ready (non-blocking?): "
                        "give a blocking binary file");
                count = got.cast<Py_ssize_t>();
            }
            if (count < 0 || count > wanted || count > PyByteArray_GET_SIZE(input->scratch.ptr()))
                throw py::value_error("readinto returned " + std::to_string(count) +
                                      " for a buffer of " + std::to_string(capacity) + " bytes");
            std::memcpy(buffer, PyByteArray_AS_STRING(input->scratch.ptr()),
                        static_cast<size_t>(count));
            // Still referred to from Python (a view kept): a fresh one next time, so that a
            // later write through that view changes nothing we read.
            if (Py_REFCNT(input->scratch.ptr()) > 1) input->scratch = py::object();
            return static_cast<ptrdiff_t>(count);
        } catch (...) {
            input->owner->failure_ = std::current_exception();
            errno = EIO;
            return -1;
        }
    }

    static void close_stream(void *handle) {
        py::gil_scoped_acquire gil;
        delete static_cast<stream_input *>(handle);
    }

    quill_script *live() {
        if (!script_) throw py::value_error("the reader is closed");
        return script_.get();
    }

    void finish() {
        script_.reset();  // closes every input still open
        inputs_ = py::list();
    }

    py::object file_name(const char *file) {
        if (file == nullptr) return py::none();
        if (file != last_file_ptr_ || std::strcmp(file, last_file_.c_str()) != 0) {
            last_file_ptr_ = file;
            last_file_ = file;
            last_file_name_ = decode_text(last_file_, "utf-8");
        }
        return last_file_name_;
    }

    py::object text(const char *bytes, size_t length) {
        return decode_text(std::string_view(bytes, length), codecs_[encoding_]);
    }

    py::object make(size_t kind, py::tuple fields) {
        return tuple_new_(record_types_[kind], std::move(fields));
    }

    py::object record(const script_item &item) {
        encoding_ = item.encoding;
        switch (item.kind) {
            case ITEM_STATEMENT:
                return make(0, py::make_tuple(text(item.text, item.length),
                                              py::bytes(item.text, item.length),
                                              file_name(item.file), item.first_line, item.last_line,
                                              item.start, item.end, item.terminated,
                                              item.sent_by ? py::object(py::str(item.sent_by))
                                                           : py::object(py::none())));
            case ITEM_COMMAND: {
                py::tuple args(item.arg_count);
                for (size_t k = 0; k < item.arg_count; ++k)
                    args[k] = text(item.args[k], item.arg_lengths[k]);
                return make(1,
                            py::make_tuple(
                                text(item.name ? item.name : "", item.name ? item.name_length : 0),
                                std::move(args), text(item.text, item.length), file_name(item.file),
                                item.first_line, item.start, item.end, item.data_follows));
            }
            case ITEM_DATA_ROW:
                return make(2, py::make_tuple(
                                   text(item.text, item.length), py::bytes(item.text, item.length),
                                   file_name(item.file), item.first_line, item.start, item.end));
            case ITEM_DATA_END:
                return make(3, py::make_tuple(text(item.text, item.length), file_name(item.file),
                                              item.first_line, item.last_line, item.length > 0));
            case ITEM_DIAGNOSTIC:
                return make(
                    4, py::make_tuple(text(item.text, item.length), static_cast<int>(item.severity),
                                      file_name(item.file), item.first_line));
            case ITEM_INPUT_END:
                return make(
                    5, py::make_tuple(file_name(item.file), static_cast<int>(item.open),
                                      item.open_line, item.inside_if, item.first_line, item.depth));
        }
        throw std::logic_error("the reader gave an item of unknown kind " +
                               std::to_string(static_cast<int>(item.kind)));
    }

    script_ptr script_;           // null once every input is read or the run is closed
    py::tuple record_types_;      // the package's record class for each item kind
    codec_table codecs_;          // Python codec for each client encoding
    int encoding_;                // the one the reader is in, for decoding its items
    py::object tuple_new_;        // tuple.__new__, which makes a record without running Python
    py::list inputs_;             // bytes objects that memory inputs read from
    std::exception_ptr failure_;  // the first exception a file object's read raised
    const char *last_file_ptr_ = nullptr;  // the file name last turned into str ...
    std::string last_file_;                // ... its bytes ...
    py::object last_file_name_;            // ... and the str, shared by its items
    bool busy_ = false;                    // a call is running (see busy_guard)
};

}  // namespace

void register_script(py::module_ &module) {
    py::class_<reader>(module, "Reader", "The script reader over added inputs, items in batches.")
        .def(py::init<int, bool, bool, bool, const py::object &, py::tuple, const py::tuple &>(),
             py::arg("encoding"), py::arg("standard_strings"), py::arg("follow_includes"),
             py::arg("sql_bodies"), py::arg("variables"), py::arg("record_types"),
             py::arg("codecs"))
        .def("add_bytes", &reader::add_bytes, py::arg("file"), py::arg("data"))
        .def("add_path", &reader::add_path, py::arg("path"))
        .def("add_stream", &reader::add_stream, py::arg("file"), py::arg("read_into"))
        .def("next_batch", &reader::next_batch, py::arg("kinds"), py::arg("max_items"))
        .def("close", &reader::close);
}

}  // namespace quillscan_python
