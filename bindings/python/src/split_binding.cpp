// A whole script at once: its statements as a list of str, and the same run without any Python
// objects (the library's own rate, which the benchmark compares the binding with).
//
// Making the str objects costs about a third of what reading the script does, so on a large
// script the two overlap: a worker thread runs the reader (no Python, no GIL) and hands the
// statements over in batches, while the calling thread decodes the batch before.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "module_parts.h"
#include "script_support.h"

namespace quillscan_python {

namespace {

constexpr size_t pipeline_threshold = 1 << 20;  // smaller scripts are read on the caller's thread
constexpr size_t batch_bytes = 1 << 20;         // statement text a batch holds before it goes
constexpr size_t batches_in_flight = 8;         // what the worker may be ahead by

struct diagnostic_copy {
    std::string message;  // as the reader gave it
    int severity;         // script_severity
    long line;            // where it stands
    int encoding;         // the reader's client encoding when it gave it
};

struct statement_place {
    size_t offset;  // where its text begins in the batch's text
    size_t length;  // bytes of text
    int encoding;   // the reader's client encoding when it gave it
};

// Statements and diagnostics of a stretch of the script, copied out of the reader's items.
struct batch {
    std::string text;                          // statement texts, end to end
    std::vector<statement_place> statements;   // where each statement's text is
    std::vector<diagnostic_copy> diagnostics;  // in order
};

// What the worker and the caller share. Neither touches Python while holding the lock.
class batch_queue {
  public:
    // false when the caller has given up (the worker then stops).
    bool push(batch &&next) {
        std::unique_lock<std::mutex> lock(mutex_);
        space_.wait(lock, [&] { return queue_.size() < batches_in_flight || cancelled_; });
        if (cancelled_) return false;
        queue_.push_back(std::move(next));
        ready_.notify_one();
        return true;
    }
    // false when the worker is done and everything was taken.
    bool pop(batch &next) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || done_; });
        if (queue_.empty()) return false;
        next = std::move(queue_.front());
        queue_.pop_front();
        space_.notify_one();
        return true;
    }
    void finish(std::exception_ptr failure) {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        failure_ = std::move(failure);
        ready_.notify_one();
    }
    void cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
        space_.notify_one();
    }
    std::exception_ptr failure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;  // a batch is there, or the worker is done
    std::condition_variable space_;  // room for a batch, or the caller gave up
    std::deque<batch> queue_;        // batches not yet taken
    bool done_ = false;              // the worker has pushed its last batch
    bool cancelled_ = false;         // the caller stopped taking batches
    std::exception_ptr failure_;     // what stopped the worker early (memory, say)
};

// Copies what split needs of one item into the batch; true when it is full.
bool take(batch &into, const script_item &item) {
    if (item.kind == ITEM_STATEMENT) {
        into.statements.push_back({into.text.size(), item.length, item.encoding});
        into.text.append(item.text, item.length);
    } else if (item.kind == ITEM_DIAGNOSTIC) {
        into.diagnostics.push_back({std::string(item.text, item.length),
                                    static_cast<int>(item.severity), item.first_line,
                                    item.encoding});
    }
    return into.text.size() >= batch_bytes;
}

void decode_into(const batch &from, const codec_table &codecs, py::list &statements,
                 py::list &diagnostics) {
    const std::string_view text = from.text;
    for (const statement_place &place : from.statements)
        statements.append(
            decode_text(text.substr(place.offset, place.length), codecs[place.encoding]));
    for (const diagnostic_copy &d : from.diagnostics)
        diagnostics.append(
            py::make_tuple(decode_text(d.message, codecs[d.encoding]), d.severity, d.line));
}

// A batch with room for what it will hold, so filling it copies each text once.
batch empty_batch() {
    batch fresh;
    fresh.text.reserve(batch_bytes + batch_bytes / 4);
    fresh.statements.reserve(4096);
    return fresh;
}

void run_worker(quill_script *reader, batch_queue &queue) {
    std::exception_ptr failure;
    try {
        batch next = empty_batch();
        script_item item;
        while (quill_script_next(reader, &item)) {
            if (take(next, item) && !queue.push(std::exchange(next, empty_batch()))) break;
        }
        if (!next.statements.empty() || !next.diagnostics.empty()) queue.push(std::move(next));
    } catch (...) {
        failure = std::current_exception();
    }
    queue.finish(std::move(failure));
}

// Runs the reader on a worker thread while this one decodes; the worker is joined on every
// path, an exception here included. false, with nothing done, when no thread can be started.
bool split_pipelined(quill_script *reader, const codec_table &codecs, py::list &statements,
                     py::list &diagnostics) {
    batch_queue queue;
    std::thread worker;
    try {
        worker = std::thread(run_worker, reader, std::ref(queue));
    } catch (const std::system_error &) {
        return false;
    }
    struct joiner {
        batch_queue &queue;
        std::thread &worker;
        ~joiner() {
            queue.cancel();
            py::gil_scoped_release release;
            worker.join();
        }
    } join_at_exit{queue, worker};
    batch next;
    for (;;) {
        bool got;
        {
            py::gil_scoped_release release;
            got = queue.pop(next);
        }
        if (!got) break;
        decode_into(next, codecs, statements, diagnostics);
    }
    if (std::exception_ptr failure = queue.failure()) std::rethrow_exception(failure);
    return true;
}

py::tuple split(const py::bytes &script, int encoding, bool standard_strings,
                const py::object &variables, const py::tuple &codec_names) {
    const codec_table codecs(codec_names);
    script_ptr reader =
        make_script(settings_from(encoding, standard_strings, false, true, variables));
    add_memory_input(reader.get(), "<string>", script);  // held by the caller for the call
    py::list statements;
    py::list diagnostics;
    if (std::string_view(script).size() >= pipeline_threshold &&
        split_pipelined(reader.get(), codecs, statements, diagnostics))
        return py::make_tuple(statements, diagnostics);
    batch all;
    {
        py::gil_scoped_release release;
        script_item item;
        while (quill_script_next(reader.get(), &item)) take(all, item);
    }
    decode_into(all, codecs, statements, diagnostics);
    return py::make_tuple(statements, diagnostics);
}

size_t count_statements(const py::bytes &script, int encoding, bool standard_strings) {
    script_ptr reader =
        make_script(settings_from(encoding, standard_strings, false, true, py::none()));
    add_memory_input(reader.get(), "<string>", script);
    py::gil_scoped_release release;
    size_t count = 0;
    script_item item;
    while (quill_script_next(reader.get(), &item)) count += item.kind == ITEM_STATEMENT;
    return count;
}

}  // namespace

void register_split(py::module_ &module) {
    module.def("split", &split, py::arg("script"), py::arg("encoding"), py::arg("standard_strings"),
               py::arg("variables"), py::arg("codecs"),
               "(statements as str, diagnostics as (message, severity, line)) of a script in "
               "memory, read with includes off.");
    module.def("count_statements", &count_statements, py::arg("script"), py::arg("encoding"),
               py::arg("standard_strings"),
               "How many statements split finds, without making Python objects: the library "
               "alone, for comparing the binding's cost with.");
}

}  // namespace quillscan_python
