// Fuzz target for the script reader: runs a script and the files it may include (held in
// memory) and checks what a terminal promises about the items: nothing from a branch not taken,
// no variable looked up there, offsets inside their file and in order; and that the table
// engine alone gives the same items, read (with a flag) from sources which make the reader
// wait before every read.
//
// Input layout: byte 0 picks the encoding, byte 1 holds flags; the rest splits at 0x1F into
// files: the first is s.sql, the others f1.sql, f2.sql, ... which \i and \ir may name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_script.h"
#include "table_engine_choice.h"

namespace {

using quillscan::fuzz::printable;

enum flag : unsigned {
    standard_strings = 1u << 0,
    follow_includes = 1u << 1,
    sql_bodies = 1u << 2,
    keep_line_comments = 1u << 3,
    small_reads = 1u << 4,      // the source hands over a few bytes per read
    answers_lookups = 1u << 5,  // the caller's lookup knows every variable
    runs_backquotes = 1u << 6,  // the caller's backquote callback answers
    waiting_reads = 1u << 7,    // the table engine's run has a wait before every read
};

constexpr char file_separator = '\x1f';

struct memory_file {
    std::string_view text;
    size_t at = 0;
    size_t limit = 0;     // bytes per read; 0: as many as fit
    bool waits = false;   // each read first says QUILL_SCRIPT_READ_WAIT
    bool waited = false;  // ... and this one did
};

ptrdiff_t read_file(void *handle, char *buffer, size_t capacity) {
    auto *f = static_cast<memory_file *>(handle);
    f->waited = f->waits && !f->waited;
    if (f->waited) return QUILL_SCRIPT_READ_WAIT;
    size_t n = std::min(capacity, f->text.size() - f->at);
    if (f->limit != 0) n = std::min(n, f->limit);
    std::memcpy(buffer, f->text.data() + f->at, n);
    f->at += n;
    return static_cast<ptrdiff_t>(n);
}

void close_file(void *handle) {
    delete static_cast<memory_file *>(handle);
}

// A naive reading of a terminal's boolean, the reference for the reader's own.
int boolean_of(const std::string &text) {
    if (text == "1") return 1;
    if (text == "0") return 0;
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto prefix = [&](const char *word) {
        return !lower.empty() && std::string(word).compare(0, lower.size(), lower) == 0;
    };
    if (prefix("true") || prefix("yes")) return 1;
    if (prefix("false") || prefix("no")) return 0;
    if (lower.size() >= 2 && prefix("on")) return 1;
    if (lower.size() >= 2 && prefix("off")) return 0;
    return 0;  // an error counts as false
}

// What the fuzzer knows of one open input: its conditional levels, as the reported \if,
// \elif, \else and \endif say, and where its last items lay.
struct model_input {
    enum state { taken, not_yet, done, else_taken, else_skipped };
    std::vector<state> levels;
    int64_t last_command = 0;    // start of its last command
    int64_t last_statement = 0;  // start of its last statement sent by a semicolon
    int64_t last_row = 0;        // start of its last data row

    bool active() const {
        for (state s : levels)
            if (s != taken && s != else_taken) return false;
        return true;
    }
    // The innermost level is the only one not taken: an \elif there is evaluated.
    bool elif_evaluated() const {
        if (levels.empty() || levels.back() != not_yet) return false;
        for (size_t k = 0; k + 1 < levels.size(); ++k)
            if (levels[k] != taken && levels[k] != else_taken) return false;
        return true;
    }
};

struct run_state {
    std::map<std::string, std::string_view> files;  // by name
    size_t read_limit = 0;
    bool waits = false;  // the sources make the reader wait before every read
    bool answers_lookups = false;
    std::vector<model_input> inputs;  // by depth
    bool lookup_while_skipping = false;
    std::string looked_up;  // the last name asked for
};

int open_include(const char *path, quill_script_source *source, char **identity, void *user) {
    auto *run = static_cast<run_state *>(user);
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    auto it = run->files.find(key);
    if (it == run->files.end()) return ENOENT;
    *source = {read_file, close_file, new memory_file{it->second, 0, run->read_limit, run->waits}};
    *identity = static_cast<char *>(std::malloc(key.size() + 1));
    std::memcpy(*identity, key.c_str(), key.size() + 1);
    return 0;
}

char *lookup(const char *name, substitution_quoting quoting, void *user) {
    auto *run = static_cast<run_state *>(user);
    FUZZ_CHECK(quoting >= SUBST_AS_IS && quoting <= SUBST_AS_IDENTIFIER, std::to_string(quoting));
    if (!run->inputs.empty() && !run->inputs.back().active()) {
        run->lookup_while_skipping = true;
        run->looked_up = name;
    }
    if (!run->answers_lookups) return nullptr;
    const char *value = quoting == SUBST_AS_IS        ? "on"
                        : quoting == SUBST_AS_LITERAL ? "'v'"
                                                      : "\"v\"";
    char *copy = static_cast<char *>(std::malloc(std::strlen(value) + 1));
    std::strcpy(copy, value);
    return copy;
}

char *run_backquoted(const char *, size_t, void *) {
    char *copy = static_cast<char *>(std::malloc(3));
    std::strcpy(copy, "bq");
    return copy;
}

std::string joined_args(const script_item &item) {
    std::string out;
    for (size_t k = 0; k < item.arg_count; ++k) {
        if (k > 0) out += ' ';
        out.append(item.args[k], item.arg_lengths[k]);
    }
    return out;
}

// Follows a conditional command in the model; the reader reports every one, taken or not.
void follow_conditional(model_input &in, const script_item &item) {
    using s = model_input::state;
    const std::string_view name(item.name, item.name_length);
    if (name == "if") {
        in.levels.push_back(!in.active()                    ? s::done
                            : boolean_of(joined_args(item)) ? s::taken
                                                            : s::not_yet);
        return;
    }
    if (in.levels.empty()) return;  // an error the reader reports and ignores
    s &top = in.levels.back();
    if (name == "endif") {
        in.levels.pop_back();
    } else if (top == s::else_taken || top == s::else_skipped) {
        return;  // after \else: an error, ignored
    } else if (name == "else") {
        top = top == s::not_yet ? s::else_taken : s::else_skipped;
    } else if (top == s::not_yet) {
        if (boolean_of(joined_args(item))) top = s::taken;
    } else {
        top = s::done;
    }
}

void check_item(run_state &run, const script_item &item, const std::string &detail) {
    FUZZ_CHECK(item.depth >= 0 && item.depth <= QUILL_SCRIPT_MAX_INCLUDE_DEPTH, detail);
    if (run.inputs.size() < static_cast<size_t>(item.depth) + 1)
        run.inputs.resize(static_cast<size_t>(item.depth) + 1);
    model_input &in = run.inputs[static_cast<size_t>(item.depth)];
    const std::string_view name =
        item.kind == ITEM_COMMAND ? std::string_view(item.name, item.name_length) : "";
    const bool conditional = name == "if" || name == "elif" || name == "else" || name == "endif";
    // A lookup while a branch was not taken is allowed only for an \elif's own expression;
    // warnings about reading its arguments come before the command.
    if (run.lookup_while_skipping && item.kind != ITEM_DIAGNOSTIC) {
        const bool elif_expression = name == "elif" && in.elif_evaluated();
        FUZZ_CHECK(elif_expression, "lookup of " + run.looked_up + " in a branch not taken; " +
                                        "next item " + detail);
        run.lookup_while_skipping = false;
    }
    const bool from_input = item.kind == ITEM_STATEMENT || item.kind == ITEM_COMMAND ||
                            item.kind == ITEM_DATA_ROW || item.kind == ITEM_DATA_END;
    // A statement left open at the input's end holds what was typed before the \if.
    const bool left_open = item.kind == ITEM_STATEMENT && !item.terminated;
    if (from_input && !conditional && !left_open)
        FUZZ_CHECK(in.active(), "an item from a branch not taken: " + detail);

    const auto file = run.files.find(std::filesystem::path(item.file).lexically_normal().string());
    FUZZ_CHECK(file != run.files.end(), "an item of an unknown file: " + detail);
    const auto size = static_cast<int64_t>(file->second.size());
    FUZZ_CHECK(0 <= item.start && item.start <= item.end && item.end <= size,
               "offsets outside the file: " + detail);
    FUZZ_CHECK(
        item.kind == ITEM_INPUT_END || (item.first_line >= 0 && item.first_line <= item.last_line),
        "lines out of order: " + detail);

    if (item.kind == ITEM_COMMAND) {
        FUZZ_CHECK(item.start >= in.last_command, "commands out of order: " + detail);
        in.last_command = item.start;
        if (conditional) follow_conditional(in, item);
    } else if (item.kind == ITEM_STATEMENT && item.sent_by != nullptr &&
               std::strcmp(item.sent_by, ";") == 0) {
        FUZZ_CHECK(item.start >= in.last_statement, "statements out of order: " + detail);
        in.last_statement = item.start;
    } else if (item.kind == ITEM_DATA_ROW) {
        FUZZ_CHECK(item.start >= in.last_row, "rows out of order: " + detail);
        in.last_row = item.start;
    } else if (item.kind == ITEM_INPUT_END) {
        run.inputs.resize(static_cast<size_t>(item.depth));
    }
}

// A few encodings, safe and not: the masking of trail bytes matters to every lexer decision.
constexpr int encodings[] = {CW_ENC_UTF8,   CW_ENC_SJIS,    CW_ENC_BIG5,   CW_ENC_GBK,
                             CW_ENC_LATIN1, CW_ENC_GB18030, CW_ENC_EUC_JP, CW_ENC_UTF8};

// Runs the input's script as the flags say and checks each item; the items, described.
std::vector<std::string> run_items(std::string_view input, bool waits, bool table_engine) {
    const unsigned flags = static_cast<unsigned char>(input[1]);
    run_state run;
    run.read_limit = (flags & small_reads) != 0 ? 1 + input[0] % 5 : 0;
    run.waits = waits;
    run.answers_lookups = (flags & answers_lookups) != 0;

    std::vector<std::string_view> pieces;
    for (size_t start = 2;;) {
        const size_t end = input.find(file_separator, start);
        pieces.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    run.files["s.sql"] = pieces[0];
    for (size_t k = 1; k < pieces.size(); ++k)
        run.files["f" + std::to_string(k) + ".sql"] = pieces[k];

    quill_script_options options;
    quill_script_options_init(&options);
    options.encoding = encodings[static_cast<unsigned char>(input[0]) % 8];
    options.standard_strings = (flags & standard_strings) != 0;
    options.follow_includes = (flags & follow_includes) != 0;
    options.sql_bodies = (flags & sql_bodies) != 0;
    options.keep_line_comments = (flags & keep_line_comments) != 0;
    options.open_include = open_include;
    options.lookup_variable = lookup;
    if ((flags & runs_backquotes) != 0) options.run_backquoted = run_backquoted;
    options.user = &run;

    quill_script *script = quill_script_create(&options);
    if (table_engine) quillscan::script::use_table_engine(script);
    quill_script_add_input(
        script, "s.sql",
        {read_file, close_file, new memory_file{pieces[0], 0, run.read_limit, run.waits}});
    std::vector<std::string> items;
    script_item item;
    for (;;) {
        if (!quill_script_next(script, &item)) {
            // Every read that waits is followed by one that does not: nothing hangs.
            if (quill_script_waiting(script)) continue;
            break;
        }
        FUZZ_CHECK(!quill_script_waiting(script), "waiting after an item");
        std::string detail =
            std::to_string(item.kind) + " " + item.file + ":" + std::to_string(item.first_line) +
            "-" + std::to_string(item.last_line) + " [" + std::to_string(item.start) + "," +
            std::to_string(item.end) + ") " + (item.terminated ? "sent " : "") +
            printable(std::string_view(item.text, item.length));
        check_item(run, item, detail + " in " + printable(input));
        if (item.kind == ITEM_COMMAND) FUZZ_CHECK(item.name != nullptr, detail);
        items.push_back(std::move(detail));
    }
    FUZZ_CHECK(!run.lookup_while_skipping, "a lookup in a branch not taken at the end");
    quill_script_destroy(script);
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> items = run_items(input, false, false);
    const bool waits = (static_cast<unsigned char>(input[1]) & waiting_reads) != 0;
    const std::vector<std::string> again = run_items(input, waits, true);
    for (size_t k = 0; k < std::max(items.size(), again.size()); ++k) {
        FUZZ_CHECK(k < items.size() && k < again.size() && items[k] == again[k],
                   "item " + std::to_string(k) + " on the table engine" +
                       (waits ? ", read with waits: " : ": ") +
                       (k < again.size() ? again[k] : "(none)") + "; with the fast path: " +
                       (k < items.size() ? items[k] : "(none)") + " in " + printable(input));
    }
    return 0;
}
