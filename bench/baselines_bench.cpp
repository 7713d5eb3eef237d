// The yardsticks, on the bytes the lexer reads. The copy floor does what any lexer with this
// interface must: copy each line into a fresh scan text with two NULs and append it to the
// query buffer. The table walk is what the matching alone costs: the generated tables walked
// over each line, token after token, with no action run. sqlite3_complete only answers whether
// a text ends a statement; it is called once per statement that our lexer found, collected
// before the timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include "cases.h"
#include "kxsupport/kxsupport.h"
#include "rule_tables.h"

namespace quillscan::bench {

namespace {

// The floor empties its buffer after the same lines as the lexer took statements in, so that
// both append to a buffer of the same size; like the lexer's, the buffer is kept between runs.
size_t copy_floor(const script &s, const std::vector<bool> &takes_statement, KXExpBuffer output) {
    size_t copied = 0;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        std::string_view line = s.lines[i];
        if (output->len != 0) appendKXExpBufferChar(output, '\n');
        char *copy = static_cast<char *>(cw_malloc(line.size() + 2));
        std::memcpy(copy, line.data(), line.size());
        copy[line.size()] = '\0';
        copy[line.size() + 1] = '\0';
        appendBinaryKXExpBuffer(output, copy, line.size());
        std::free(copy);
        if (takes_statement[i]) {
            copied += output->len;
            resetKXExpBuffer(output);
        }
    }
    copied += output->len;
    resetKXExpBuffer(output);
    return copied;
}

// Each line is copied behind two NULs into one reused scan text and walked from the start state
// of the statement condition (row 1) after every token: the longest match as the engine finds
// it, without the conditions that actions would enter. Returns the number of matches.
size_t table_walk(const script &s) {
    std::vector<char> text;
    size_t tokens = 0;
    for (std::string_view line : s.lines) {
        text.resize(line.size() + 2);
        std::memcpy(text.data(), line.data(), line.size());
        text[line.size()] = text[line.size() + 1] = '\0';
        const char *scan = text.data();
        const char *end = scan + line.size();
        for (;;) {
            int state = 1;
            for (;;) {
                const int next =
                    tables::yy_nxt[state][tables::yy_ec[static_cast<unsigned char>(*scan)]];
                if (next <= 0) break;
                state = next;
                ++scan;
            }
            ++tokens;
            // The walk took a NUL: the end marker, or one inside the line, where it goes on.
            if (state == tables::end_of_buffer_state && scan > end) break;
        }
    }
    return tokens;
}

int complete_statements(const drive_record &found) {
    int complete = 0;
    for (size_t start : found.statement_starts)
        complete += sqlite3_complete(found.statements.data() + start);
    return complete;
}

// What the lexer found, worked out the first time a baseline runs (before its timing), so that
// listing or filtering the cases costs nothing.
class found_statements {
  public:
    found_statements(shared_script input, drive_options options)
        : input_(std::move(input)), options_(options) {}
    const drive_record &get() {
        if (!done_) {
            KXExpBuffer query = createKXExpBuffer();
            drive(*input_, options_, query, &record_);
            destroyKXExpBuffer(query);
            done_ = true;
        }
        return record_;
    }

  private:
    shared_script input_;    // the script the baselines run on
    drive_options options_;  // how the lexer is driven over it
    drive_record record_;    // what it found, once done_
    bool done_ = false;      // the drive has run
};

}  // namespace

void register_baselines(const std::string &group, shared_script input, drive_options options) {
    auto found = std::make_shared<found_statements>(input, options);

    benchmark::RegisterBenchmark((group + "/copy_floor").c_str(), [input,
                                                                   found](benchmark::State &state) {
        const std::vector<bool> &takes = found->get().takes_statement;
        KXExpBuffer output = createKXExpBuffer();
        for (auto _ : state) benchmark::DoNotOptimize(copy_floor(*input, takes, output));
        destroyKXExpBuffer(output);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(input->bytes.size()));
    })->Unit(benchmark::kMillisecond);

    benchmark::RegisterBenchmark((group + "/table_walk").c_str(), [input](benchmark::State &state) {
        for (auto _ : state) benchmark::DoNotOptimize(table_walk(*input));
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(input->bytes.size()));
    })->Unit(benchmark::kMillisecond);

    // Its rate is over the bytes it is given: the statements without the line comments and
    // leading blanks that the lexer dropped, each up to its first NUL.
    benchmark::RegisterBenchmark((group + "/sqlite3_complete").c_str(), [found](benchmark::State
                                                                                    &state) {
        const drive_record &record = found->get();
        int64_t given = 0;
        for (size_t start : record.statement_starts)
            given += static_cast<int64_t>(std::strlen(record.statements.data() + start));
        for (auto _ : state) benchmark::DoNotOptimize(complete_statements(record));
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * given);
        state.counters["statements"] = static_cast<double>(record.statement_starts.size());
    })->Unit(benchmark::kMillisecond);
}

}  // namespace quillscan::bench
