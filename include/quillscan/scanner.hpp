// The lexer for C++ callers: quill::Scanner owns a scan context, its query buffer and the line
// being scanned; variable lookups and warnings are any callables; results are values. quill::split
// cuts a whole script into its statements with the library's script reader, as quillsplit does.
// Header-only over quillscan.h and quillscan_script.h; needs C++17.
#ifndef QUILLSCAN_SCANNER_HPP
#define QUILLSCAN_SCANNER_HPP

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_script.h"

namespace quill {

// Why a scan returned.
enum class outcome {
    semicolon = OUTCOME_SEMICOLON,    // a statement ended with a semicolon; it is in the query
    backslash = OUTCOME_BACKSLASH,    // a terminal command starts just after a backslash
    incomplete = OUTCOME_INCOMPLETE,  // line used up inside a construct or parentheses, or empty
    line_end = OUTCOME_LINE_END,      // line used up between tokens, with text in the query
};

// What the next line continues.
enum class continuation {
    none = CONT_NONE,                  // nothing
    statement = CONT_STATEMENT,        // a statement
    comment = CONT_COMMENT,            // a block comment
    single_quote = CONT_SINGLE_QUOTE,  // a single-quoted literal
    double_quote = CONT_DOUBLE_QUOTE,  // a double-quoted identifier
    dollar_quote = CONT_DOLLAR_QUOTE,  // a dollar-quoted literal
    parenthesis = CONT_PARENTHESIS,    // an open parenthesis
};

// The form in which a variable's value is asked for.
enum class quoting {
    as_is = SUBST_AS_IS,               // :name and :{?name}: the value itself
    literal = SUBST_AS_LITERAL,        // :'name': the value as a complete SQL string literal
    identifier = SUBST_AS_IDENTIFIER,  // :"name": the value as a complete SQL quoted identifier
};

// The text to put in place of a variable reference, or nullopt when the variable has no value
// (the reference is then copied as typed). The name is valid only during the call; for the two
// quoted forms the text carries its own quotes. It may throw: see Scanner::scan.
using lookup_function =
    std::function<std::optional<std::string>(std::string_view name, quoting form)>;

// Receives each warning of the lexer (a refused recursive variable reference) as one line,
// line feed included.
using warning_function = std::function<void(std::string_view message)>;

// What a Scanner, or split, works with besides the text.
struct options {
    int encoding = CW_ENC_UTF8;    // client encoding number (see encoding_id)
    bool standard_strings = true;  // true: '...' keeps backslashes as plain bytes
    lookup_function lookup;        // empty: nothing is substituted
    warning_function warning;      // empty: warnings are dropped
};

// What one scan did.
struct scan_result {
    quill::outcome outcome;            // why it stopped
    quill::continuation continuation;  // what the next line continues
    std::string text;                  // the bytes it appended to the query
};

// One statement of a script, as quill::split found it.
struct statement {
    std::string text;          // as the lexer copied it, lines joined by line feeds
    std::size_t first_line;    // 1-based line on which its text begins
    std::size_t last_line;     // line on which it ends
    quill::continuation open;  // none when a semicolon ended it; else what the script
                               // ended inside (statement, single_quote, ...)

    bool complete() const { return open == quill::continuation::none; }
    friend bool operator==(const statement &a, const statement &b) {
        return a.text == b.text && a.first_line == b.first_line && a.last_line == b.last_line &&
               a.open == b.open;
    }
    friend bool operator!=(const statement &a, const statement &b) { return !(a == b); }
};

// The number of a client encoding name ("UTF8", "utf-8", "SJIS", "Shift_JIS", ...). Throws
// std::invalid_argument for a name the library does not know.
inline int encoding_id(std::string_view name) {
    const std::string copy(name);
    const int id = copy.find('\0') == std::string::npos ? cw_encoding_id(copy.c_str()) : -1;
    if (id < 0) throw std::invalid_argument("quill: unknown client encoding \"" + copy + "\"");
    return id;
}

namespace detail {

// What a Scanner owns. It stays at one address for the scanner's life, moves included, because
// the context hands it back to the callbacks.
struct scanner_parts {
    quill_scan_context *ctx = nullptr;  // owned
    KXExpBuffer query = nullptr;        // owned; the query buffer every scan appends to
    std::string line;                   // the line set up, kept until finish as the lexer needs
    bool line_set = false;              // a line is set up and not yet finished
    options opts;                       // encoding, string mode and the two callables
    std::exception_ptr failure;         // first exception a callable threw in the current scan

    scanner_parts() = default;
    scanner_parts(const scanner_parts &) = delete;
    scanner_parts &operator=(const scanner_parts &) = delete;
    ~scanner_parts() {
        quill_scan_destroy(ctx);  // finishes the line first, while its bytes still exist
        if (query != nullptr) destroyKXExpBuffer(query);
    }
};

// The warning callback of the C interface carries no context pointer, so the scanner whose scan
// is running on this thread is noted here for the length of the call.
inline scanner_parts *&scanning_now() {
    static thread_local scanner_parts *current = nullptr;
    return current;
}

class scanning_scope {
  public:
    explicit scanning_scope(scanner_parts *parts) : saved_(scanning_now()) {
        scanning_now() = parts;
    }
    ~scanning_scope() { scanning_now() = saved_; }
    scanning_scope(const scanning_scope &) = delete;
    scanning_scope &operator=(const scanning_scope &) = delete;

  private:
    scanner_parts *saved_;  // the outer scan's scanner, when a callable scans in its turn
};

// No exception may cross into the lexer: each thunk keeps the first one for Scanner::scan to
// throw once the C call has returned, and the lexer meanwhile sees "no value".
inline char *lookup_thunk(const char *name, substitution_quoting form, void *context) noexcept {
    auto *parts = static_cast<scanner_parts *>(context);
    if (parts->failure || !parts->opts.lookup) return nullptr;
    try {
        std::optional<std::string> value =
            parts->opts.lookup(std::string_view(name), static_cast<quoting>(form));
        if (!value) return nullptr;
        // The lexer reads a value up to its first NUL; refusing it beats cutting it short.
        if (value->find('\0') != std::string::npos)
            throw std::invalid_argument(std::string("quill: the value of variable \"") + name +
                                        "\" holds a NUL byte, which the lexer cannot take");
        auto *copy = static_cast<char *>(std::malloc(value->size() + 1));  // the lexer frees it
        if (copy == nullptr) throw std::bad_alloc();
        std::memcpy(copy, value->c_str(), value->size() + 1);
        return copy;
    } catch (...) {
        parts->failure = std::current_exception();
        return nullptr;
    }
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void
warning_thunk(const char *format, ...) noexcept {
    scanner_parts *parts = scanning_now();
    if (parts == nullptr || parts->failure || !parts->opts.warning) return;
    va_list args;
    va_start(args, format);
    try {
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length >= 0) {
            std::string message(static_cast<std::size_t>(length) + 1, '\0');
            std::vsnprintf(message.data(), message.size(), format, args);
            message.pop_back();
            parts->opts.warning(message);
        }
    } catch (...) {
        parts->failure = std::current_exception();
    }
    va_end(args);
}

// One constant record for every Scanner; the passthrough pointer tells them apart.
inline constexpr quill_scan_callbacks scanner_callbacks = {lookup_thunk, warning_thunk, nullptr};

// True when text holds more than blanks, comments and a semicolon. Leading blanks and line
// comments before a statement never reach it, so only block comments (which nest), and blanks
// and kept line comments after them, can stand before the first real byte.
inline bool holds_statement(std::string_view text) {
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
        if (text.substr(i, 2) == "--") {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        if (text.substr(i, 2) != "/*") break;
        int depth = 0;
        while (i < text.size()) {
            if (text.substr(i, 2) == "/*") {
                ++depth;
                i += 2;
            } else if (text.substr(i, 2) == "*/") {
                i += 2;
                if (--depth == 0) break;
            } else {
                ++i;
            }
        }
    }
    const std::string_view rest = text.substr(i);
    return !rest.empty() && rest != ";";
}

// What split hands the script reader: the script's bytes and the caller's callables.
struct split_run {
    std::string_view script;     // the whole script
    std::size_t at = 0;          // next byte to hand over
    const options *opts;         // lookup and warning
    std::exception_ptr failure;  // first exception a callable threw

    static std::ptrdiff_t read(void *handle, char *buffer, std::size_t capacity) noexcept {
        auto *run = static_cast<split_run *>(handle);
        const std::size_t n = std::min(capacity, run->script.size() - run->at);
        std::memcpy(buffer, run->script.data() + run->at, n);
        run->at += n;
        return static_cast<std::ptrdiff_t>(n);
    }

    // No exception may cross into the reader: the first is kept, and it sees "no value".
    static char *lookup(const char *name, substitution_quoting form, void *user) noexcept {
        auto *run = static_cast<split_run *>(user);
        if (run->failure || !run->opts->lookup) return nullptr;
        try {
            std::optional<std::string> value =
                run->opts->lookup(std::string_view(name), static_cast<quoting>(form));
            if (!value) return nullptr;
            if (value->find('\0') != std::string::npos)
                throw std::invalid_argument(std::string("quill: the value of variable \"") + name +
                                            "\" holds a NUL byte, which the lexer cannot take");
            auto *copy = static_cast<char *>(std::malloc(value->size() + 1));  // freed by it
            if (copy == nullptr) throw std::bad_alloc();
            std::memcpy(copy, value->c_str(), value->size() + 1);
            return copy;
        } catch (...) {
            run->failure = std::current_exception();
            return nullptr;
        }
    }
};

// Releases the reader however split leaves.
struct script_owner {
    quill_script *script;
    ~script_owner() { quill_script_destroy(script); }
};

}  // namespace detail

// Scans one input stream a line at a time, as a terminal does. The lexical state (open literal,
// comment, dollar quote, parenthesis depth) carries over from line to line. Errors are
// exceptions; a moved-from Scanner may only be destroyed or assigned to.
class Scanner {
  public:
    // Throws std::invalid_argument for an encoding number the library does not know.
    explicit Scanner(options opts = {}) : parts_(std::make_unique<detail::scanner_parts>()) {
        if (cw_encoding_name(opts.encoding) == nullptr)
            throw std::invalid_argument("quill: unknown client encoding number " +
                                        std::to_string(opts.encoding));
        parts_->opts = std::move(opts);
        parts_->query = createKXExpBuffer();
        parts_->ctx = quill_scan_create(&detail::scanner_callbacks);
        quill_scan_set_passthrough(parts_->ctx, parts_.get());
    }

    Scanner(Scanner &&) noexcept = default;
    Scanner &operator=(Scanner &&) noexcept = default;
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;
    ~Scanner() = default;

    // Sets up the next line (without its line feed; any bytes), keeping a copy of it until
    // finish. A line still set up is finished first. When the query holds text, a line feed is
    // appended to it first, so the statement keeps its line breaks. Throws std::length_error
    // for a line the lexer cannot take (2 GiB or more).
    void setup(std::string_view line) {
        detail::scanner_parts &p = parts();
        if (line.size() > static_cast<std::size_t>(INT_MAX - 2))
            throw std::length_error("quill: a line of " + std::to_string(line.size()) +
                                    " bytes is longer than the lexer takes");
        finish();
        p.line.assign(line.data(), line.size());
        if (p.query->len != 0) appendKXExpBufferChar(p.query, '\n');
        quill_scan_setup(p.ctx, p.line.data(), static_cast<int>(p.line.size()), p.opts.encoding,
                         p.opts.standard_strings);
        p.line_set = true;
    }

    // Scans on from where the last scan stopped. After outcome::semicolon take the statement
    // (take_query) and scan again; after outcome::backslash a terminal reads its command from
    // context() with quill_command_* (quillscan/quillscan_command.h), ends it with
    // quill_command_end and scans again (or finishes the line to skip it). Those calls look
    // variables up through this scanner's lookup (an exception it throws there comes out of the
    // next scan); its warning sink hears only scan()'s warnings.
    // An exception from the lookup or the warning sink is thrown here once the lexer has
    // stopped; the query then holds that scan's text, the failed reference copied as typed.
    // Throws std::logic_error when no line is set up.
    scan_result scan() {
        detail::scanner_parts &p = parts();
        if (!p.line_set) throw std::logic_error("quill: scan with no line set up");
        const std::size_t before = p.query->len;
        continuation_kind cont = CONT_NONE;
        scan_outcome result;
        {
            detail::scanning_scope scope(&p);
            result = quill_scan(p.ctx, p.query, &cont);
        }
        if (p.failure) std::rethrow_exception(std::exchange(p.failure, nullptr));
        return {static_cast<quill::outcome>(result), static_cast<quill::continuation>(cont),
                std::string(p.query->data + before, p.query->len - before)};
    }

    // Drops the rest of the line and any variable values being scanned; the lexical state and
    // the query stay. Does nothing when no line is set up.
    void finish() {
        detail::scanner_parts &p = parts();
        quill_scan_finish(p.ctx);
        p.line_set = false;
    }

    // Clears the lexical state (back to plain SQL, no open parenthesis); the query stays.
    void reset() { quill_scan_reset(parts().ctx); }
    // Back to plain SQL after a command lexer has read from context(); depths stay.
    void reselect_sql_lexer() { quill_scan_reselect_sql_lexer(parts().ctx); }
    // True when the last scan stopped inside a literal, identifier or comment (or after U&'').
    bool in_quote() const { return quill_scan_in_quote(parts().ctx); }
    bool has_line() const { return parts().line_set; }

    // The query: everything appended since it was last taken or cleared.
    std::string_view query() const {
        const detail::scanner_parts &p = parts();
        return std::string_view(p.query->data, p.query->len);
    }
    std::string take_query() {
        std::string text(query());
        clear_query();
        return text;
    }
    void clear_query() { resetKXExpBuffer(parts().query); }

    // For a terminal's command lexer (quillscan/quillscan_command.h, or one of its own through
    // quillscan/quillscan_shared.h): the context and the query buffer stay owned by the
    // scanner and live as long as it does.
    quill_scan_context *context() { return parts().ctx; }
    KXExpBuffer query_buffer() { return parts().query; }

  private:
    detail::scanner_parts &parts() const {
        if (!parts_) throw std::logic_error("quill: use of a moved-from Scanner");
        return *parts_;
    }

    std::unique_ptr<detail::scanner_parts> parts_;  // never null until moved from
};

// Cuts a whole script into the statements a terminal would send, a line (up to each line feed)
// at a time, with the options' encoding, string mode and callables: the library's script reader
// with its defaults (function bodies kept whole, line comments inside a statement kept) and no
// include followed. Backslash commands are no statements, but the ones that send the buffer
// (\g and its kin) end one, and \if ... \endif choose the lines. Statements holding nothing
// but blanks, comments and the semicolon are left out; text left after the last statement is
// the last one, with its open field saying what it was left inside. The reader's warnings go to
// the warning callable, one line each. Exceptions of the callables propagate.
inline std::vector<statement> split(std::string_view script, options opts = {}) {
    if (cw_encoding_name(opts.encoding) == nullptr)
        throw std::invalid_argument("quill: unknown client encoding number " +
                                    std::to_string(opts.encoding));
    detail::split_run run{script, 0, &opts, nullptr};
    quill_script_options settings;
    quill_script_options_init(&settings);
    settings.encoding = opts.encoding;
    settings.standard_strings = opts.standard_strings;
    settings.lookup_variable = detail::split_run::lookup;
    settings.user = &run;
    const detail::script_owner owner{quill_script_create(&settings)};
    quill_script_add_input(owner.script, "<script>", {detail::split_run::read, nullptr, &run});

    std::vector<statement> statements;
    script_item item;
    while (quill_script_next(owner.script, &item)) {
        if (run.failure) std::rethrow_exception(run.failure);
        const std::string_view text(item.text, item.length);
        if (item.kind == ITEM_DIAGNOSTIC && opts.warning) {
            opts.warning(std::string(text) + "\n");
        } else if (item.kind == ITEM_STATEMENT && item.terminated &&
                   detail::holds_statement(text)) {
            statements.push_back({std::string(text), static_cast<std::size_t>(item.first_line),
                                  static_cast<std::size_t>(item.last_line), continuation::none});
        } else if (item.kind == ITEM_STATEMENT && !item.terminated &&
                   (detail::holds_statement(text) || item.open != CONT_STATEMENT)) {
            statements.push_back({std::string(text), static_cast<std::size_t>(item.first_line),
                                  static_cast<std::size_t>(item.last_line),
                                  static_cast<continuation>(item.open)});
        }
    }
    if (run.failure) std::rethrow_exception(run.failure);
    return statements;
}

}  // namespace quill

#endif  // QUILLSCAN_SCANNER_HPP
