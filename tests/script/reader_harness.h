// Runs scripts through the reader's C interface and writes each item as one short line, so a
// test states the items it expects as a list of strings:
//   stmt 1-2 [0,17) ; |select 1;|      a statement: lines, offsets, sent_by ("-": none), text
//   open 3-3 [20,28) 1 |select 2|      an unterminated statement and what it was left inside
//   cmd 4 echo(a,b)                     a command: line, name, arguments
//   row 5 |1,2|  /  end 2-6 |\.|        a data row; a data block's end
//   diag 7 error|message                a diagnostic (warning, error, incomplete)
//   input-end f.sql 9 open=0 if=0       an input's end: last line, what it ended inside
// Items of an include carry the file in front: "sub/child.sql: stmt ...".
#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include "quillscan/quillscan_script.h"
#include "table_engine_choice.h"

namespace quillscan::testing {

// A script held in memory; read_limit bytes per read (0: as many as fit).
struct memory_source {
    std::string text;
    size_t at = 0;
    size_t read_limit = 0;
    int fail_at = -1;     // the read that fails with EIO (counted from 0), or -1
    bool waits = false;   // every read that would hand over bytes first says to wait
    bool waited = false;  // ... and this one did

    static ptrdiff_t read(void *handle, char *buffer, size_t capacity) {
        auto *self = static_cast<memory_source *>(handle);
        if (self->waits && !self->waited && self->at < self->text.size()) {
            self->waited = true;
            return QUILL_SCRIPT_READ_WAIT;
        }
        self->waited = false;
        if (self->fail_at == 0) {
            errno = EIO;
            return -1;
        }
        if (self->fail_at > 0) --self->fail_at;
        size_t n = std::min(capacity, self->text.size() - self->at);
        if (self->read_limit != 0) n = std::min(n, self->read_limit);
        std::memcpy(buffer, self->text.data() + self->at, n);
        self->at += n;
        return static_cast<ptrdiff_t>(n);
    }
    static void close(void *handle) { delete static_cast<memory_source *>(handle); }
};

inline quill_script_source memory_script(std::string text, size_t read_limit = 0, int fail_at = -1,
                                         bool waits = false) {
    auto *source = new memory_source{std::move(text), 0, read_limit, fail_at, waits};
    return {memory_source::read, memory_source::close, source};
}

// Include files held in memory, by path; the identity is the lexically normal path, so that
// "a.sql" and "./a.sql" are one file.
struct memory_files {
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;  // every path asked for, in order
    bool waiting_reads = false;       // the files' sources make the reader wait before each read

    static int open(const char *path, quill_script_source *source, char **identity, void *user) {
        auto *self = static_cast<memory_files *>(user);
        self->opened.emplace_back(path);
        const std::string key = std::filesystem::path(path).lexically_normal().string();
        auto it = self->files.find(key);
        if (it == self->files.end()) return ENOENT;
        *source = memory_script(it->second, 0, -1, self->waiting_reads);
        *identity = strdup(key.c_str());
        return 0;
    }
};

inline std::string describe(const script_item &item, const std::string &main_file) {
    std::string out = item.file != main_file ? std::string(item.file) + ": " : "";
    const std::string text(item.text, item.length);
    auto lines = [&] {
        return std::to_string(item.first_line) + "-" + std::to_string(item.last_line);
    };
    auto span = [&] {
        return " [" + std::to_string(item.start) + "," + std::to_string(item.end) + ")";
    };
    switch (item.kind) {
        case ITEM_STATEMENT:
            if (item.terminated)
                return out + "stmt " + lines() + span() + " " +
                       (item.sent_by != nullptr ? item.sent_by : "-") + " |" + text + "|";
            return out + "open " + lines() + span() + " " + std::to_string(item.open) + " |" +
                   text + "|";
        case ITEM_COMMAND: {
            out += "cmd " + std::to_string(item.first_line) + " " + item.name + "(";
            for (size_t k = 0; k < item.arg_count; ++k) {
                if (k > 0) out += ",";
                out.append(item.args[k], item.arg_lengths[k]);
            }
            return out + ")";
        }
        case ITEM_DATA_ROW:
            return out + "row " + std::to_string(item.first_line) + " |" + text + "|";
        case ITEM_DATA_END:
            return out + "end " + lines() + " |" + text + "|";
        case ITEM_DIAGNOSTIC: {
            const char *severity = item.severity == SEVERITY_WARNING ? "warning"
                                   : item.severity == SEVERITY_ERROR ? "error"
                                                                     : "incomplete";
            return out + "diag " + std::to_string(item.first_line) + " " + severity + "|" + text;
        }
        case ITEM_INPUT_END:
            return out + "input-end " + std::to_string(item.last_line) +
                   " open=" + std::to_string(item.open) + "@" + std::to_string(item.open_line) +
                   " if=" + std::to_string(item.inside_if ? item.first_line : 0);
    }
    return out + "?";
}

struct run_settings {
    std::function<void(quill_script_options &)> options;  // changes to the defaults
    std::map<std::string, std::string> variables;         // set before the run
    memory_files *files = nullptr;                        // includes, followed when given
    size_t read_limit = 0;                                // bytes per read
};

// How run_script_once hands the reader its script.
enum class reading {
    by_callback,  // a read callback, s.read_limit bytes a time
    in_place,     // bytes in memory (quill_script_add_bytes)
    waiting,      // a read callback whose every read first says QUILL_SCRIPT_READ_WAIT, and
                  // the includes' too; the run goes on after each wait
};

// The items of one script named "s.sql", described; input-end lines are left out unless
// with_input_end. table_engine: lexed without the fast path.
inline std::vector<std::string> run_script_once(const std::string &text, const run_settings &s,
                                                bool with_input_end, reading how,
                                                bool table_engine = false) {
    quill_script_options options;
    quill_script_options_init(&options);
    if (s.files != nullptr) {
        options.follow_includes = true;
        options.open_include = memory_files::open;
        options.user = s.files;
    }
    if (s.options) s.options(options);
    quill_script *script = quill_script_create(&options);
    if (table_engine) script::use_table_engine(script);
    for (const auto &[name, value] : s.variables)
        quill_script_set_variable(script, name.c_str(), value.c_str());
    if (how == reading::in_place) {
        quill_script_add_bytes(script, "s.sql", text.data(), text.size());
    } else {
        quill_script_add_input(script, "s.sql",
                               memory_script(text, s.read_limit, -1, how == reading::waiting));
    }
    if (s.files != nullptr) s.files->waiting_reads = how == reading::waiting;
    std::vector<std::string> items;
    script_item item;
    long waits = 0;
    for (;;) {
        if (quill_script_next(script, &item)) {
            EXPECT_FALSE(quill_script_waiting(script));
            if (item.kind == ITEM_INPUT_END && !with_input_end) continue;
            items.push_back(describe(item, "s.sql"));
            continue;
        }
        if (!quill_script_waiting(script)) break;
        ++waits;
    }
    if (how == reading::waiting && !text.empty()) {
        EXPECT_GT(waits, 0) << "the source never made the reader wait";
    }
    if (s.files != nullptr) s.files->waiting_reads = false;
    quill_script_destroy(script);
    return items;
}

// The same, read through a callback. Where no callback of the test's sees the run, the bytes
// read in place, read by a source that makes the reader wait before every read, and lexed by
// the table engine alone, must give the same items.
inline std::vector<std::string> run_script(const std::string &text, const run_settings &s = {},
                                           bool with_input_end = false) {
    std::vector<std::string> items = run_script_once(text, s, with_input_end, reading::by_callback);
    quill_script_options options;
    quill_script_options_init(&options);
    if (s.options) s.options(options);
    const bool unobserved = options.run_backquoted == nullptr &&
                            options.lookup_variable == nullptr && options.open_include == nullptr;
    if (unobserved && s.files == nullptr) {
        EXPECT_EQ(run_script_once(text, s, with_input_end, reading::in_place), items)
            << "read in place";
    }
    if (unobserved) {
        // The includes opened are the test's to look at: those of the first run.
        std::vector<std::string> opened;
        if (s.files != nullptr) opened = std::exchange(s.files->opened, {});
        EXPECT_EQ(run_script_once(text, s, with_input_end, reading::waiting), items)
            << "read with a wait before every read";
        if (s.files != nullptr) {
            EXPECT_EQ(s.files->opened, opened) << "opened with a wait before every read";
            s.files->opened.clear();
        }
        EXPECT_EQ(run_script_once(text, s, with_input_end, reading::by_callback, true), items)
            << "lexed by the table engine alone";
        if (s.files != nullptr) s.files->opened = std::move(opened);
    }
    return items;
}

}  // namespace quillscan::testing
