// Fuzz target for the matching engine: the same bytes scanned from memory, from a copy and
// from stream buffers (small, interactive, with interrupted reads) must give the same results
// and text, and the engine must leave the memory it scans intact.
//
// Input layout: byte 0 picks the starting condition, byte 1 holds the stream settings, the
// rest is the data.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_engine.h"
#include "quillscan/quillscan_shared.h"

namespace {

using quillscan::fuzz::printable;

constexpr int capacities[8] = {1, 2, 3, 7, 64, 255, 4096, 16384};
constexpr std::size_t chunks[8] = {1, 2, 3, 5, 8, 64, 1000, 8192};

struct settings {
    int condition;          // where every run starts
    int capacity;           // of the stream buffer made here
    bool interactive;       // that buffer reads byte by byte up to a line feed
    bool interrupted;       // some reads fail with EINTR, as under a signal
    std::size_t chunk;      // the most bytes one read of the stream delivers
    std::string_view data;  // what is scanned
};

// A stream over the data that delivers at most `chunk` bytes per read and, when asked,
// interrupts every third read.
struct piecewise_reader {
    std::string_view data;
    std::size_t chunk;
    bool interrupted;
    unsigned reads = 0;
};

ssize_t read_piece(void *cookie, char *into, std::size_t size) {
    auto *r = static_cast<piecewise_reader *>(cookie);
    if (r->interrupted && ++r->reads % 3 == 0) {
        errno = EINTR;
        return -1;
    }
    std::size_t n = std::min({size, r->chunk, r->data.size()});
    std::memcpy(into, r->data.data(), n);
    r->data.remove_prefix(n);
    return static_cast<ssize_t>(n);
}

std::FILE *open_reader(piecewise_reader &reader) {
    cookie_io_functions_t functions{read_piece, nullptr, nullptr, nullptr};
    return fopencookie(&reader, "r", functions);
}

// What a scan of the data gave: each result of the loop with the length of the text by then,
// and the whole text.
struct transcript {
    std::vector<int> results;
    std::vector<std::size_t> lengths;
    std::string text;
    bool operator==(const transcript &) const = default;
};

std::string describe(const transcript &t) {
    std::string out;
    for (std::size_t i = 0; i < t.results.size(); ++i)
        out += std::to_string(t.results[i]) + "@" + std::to_string(t.lengths[i]) + " ";
    return out + "\"" + printable(t.text) + "\"";
}

// A context whose rules run the actions, without a line: the buffers are ours.
struct engine_run {
    explicit engine_run(int condition) : ctx(quill_scan_create(&no_callbacks)) {
        ctx->output = query;
        ctx->saved_condition = condition;
        // Nothing is masked: the actions copy tokens out as they stand, from any buffer.
        ctx->encoding = CW_ENC_UTF8;
        ctx->encoding_is_safe = true;
    }
    ~engine_run() {
        quill_scan_destroy(ctx);
        destroyKXExpBuffer(query);
    }
    engine_run(const engine_run &) = delete;
    engine_run &operator=(const engine_run &) = delete;

    engine_state *engine() { return ctx->engine; }
    source_buffer *current() {
        engine_state *e = engine();
        return e->buffer_stack != nullptr ? e->buffer_stack[e->stack_top] : nullptr;
    }

    // Runs the loop until the end of the input, then once more, which must find the end of
    // the input again and append nothing.
    transcript scan_to_end(std::size_t most_results) {
        transcript t;
        for (;;) {
            const int result = quill_yylex(nullptr, engine());
            FUZZ_CHECK(result >= LEX_END_OF_INPUT && result <= LEX_BACKSLASH,
                       std::to_string(result));
            FUZZ_CHECK(ctx->saved_condition >= 0 && ctx->saved_condition < 12,
                       std::to_string(ctx->saved_condition));
            FUZZ_CHECK(t.results.size() <= most_results, "the loop never reaches the end");
            t.results.push_back(result);
            t.lengths.push_back(query->len);
            if (result == LEX_END_OF_INPUT) break;
        }
        t.text.assign(query->data, query->len);
        FUZZ_CHECK(quill_yylex(nullptr, engine()) == LEX_END_OF_INPUT,
                   "the end of the input stays the end");
        FUZZ_CHECK(t.text == std::string(query->data, query->len), "nothing after the end");
        return t;
    }

    static constexpr quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};
    KXExpBuffer query = createKXExpBuffer();
    quill_scan_context *ctx;
};

transcript scan_memory(const settings &s) {
    engine_run run(s.condition);
    // Exactly the data and the two end markers, so that a read past them is caught.
    const std::size_t size = s.data.size() + 2;
    char *storage = static_cast<char *>(std::malloc(size));
    std::memcpy(storage, s.data.data(), s.data.size());
    storage[size - 2] = storage[size - 1] = '\0';
    source_buffer *buffer = quill_yy_scan_buffer(storage, size, run.engine());
    FUZZ_CHECK(buffer != nullptr, "a buffer with both end markers is accepted");
    transcript t = run.scan_to_end(s.data.size() + 1);
    FUZZ_CHECK(std::memcmp(storage, s.data.data(), s.data.size()) == 0 &&
                   storage[size - 2] == '\0' && storage[size - 1] == '\0',
               "the engine leaves the memory it scans as it found it");
    quill_yy_delete_buffer(buffer, run.engine());
    std::free(storage);
    return t;
}

// A buffer over a copy of the data, which the buffer owns.
transcript scan_copy(const settings &s) {
    engine_run run(s.condition);
    source_buffer *buffer =
        quill_yy_scan_bytes(s.data.data(), static_cast<int>(s.data.size()), run.engine());
    transcript t = run.scan_to_end(s.data.size() + 1);
    quill_yy_delete_buffer(buffer, run.engine());
    return t;
}

// The engine's own stream buffer: the first run with no buffer current makes one over the
// engine's stream.
transcript scan_first_run_stream(const settings &s) {
    engine_run run(s.condition);
    piecewise_reader reader{s.data, s.chunk, s.interrupted};
    std::FILE *stream = open_reader(reader);
    quill_yyset_in(stream, run.engine());
    transcript t = run.scan_to_end(s.data.size() + 1);
    FUZZ_CHECK(run.current() != nullptr && run.current()->refill == 1,
               "the first run made a stream buffer");
    std::fclose(stream);  // the engine releases its buffer with the context, reading no more
    return t;
}

// A pushed stream buffer of a small capacity, so that tokens outgrow it and the storage grows,
// or an interactive one, refilled a line at a time (which no engine operation turns on).
transcript scan_pushed_stream(const settings &s) {
    engine_run run(s.condition);
    piecewise_reader reader{s.data, s.chunk, s.interrupted && !s.interactive};
    std::FILE *stream = open_reader(reader);
    source_buffer *buffer = quill_yy_create_buffer(stream, s.capacity, run.engine());
    buffer->interactive = s.interactive ? 1 : 0;
    quill_yypush_buffer_state(buffer, run.engine());
    transcript t = run.scan_to_end(s.data.size() + 1);
    FUZZ_CHECK(run.current() == buffer, "the stream buffer stays current");
    quill_yypop_buffer_state(run.engine());
    FUZZ_CHECK(run.current() == nullptr, "popping the only buffer leaves none current");
    std::fclose(stream);
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    settings s{};
    s.condition = data[0] % 12;
    s.capacity = capacities[data[1] & 7];
    s.interactive = (data[1] & 8) != 0;
    s.interrupted = (data[1] & 16) != 0;
    s.chunk = chunks[data[1] >> 5];
    s.data = std::string_view(reinterpret_cast<const char *>(data) + 2, size - 2);

    const transcript memory = scan_memory(s);
    const auto expect_same = [&memory](const transcript &other, const char *how) {
        FUZZ_CHECK(other == memory,
                   "memory: " + describe(memory) + "\n" + how + ": " + describe(other));
    };
    expect_same(scan_copy(s), "copy");
    expect_same(scan_first_run_stream(s), "first-run stream");
    expect_same(scan_pushed_stream(s), "pushed stream");
    return 0;
}
