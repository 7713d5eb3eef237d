// Fuzz target for the scan interface: drives a context line by line as a terminal does, with
// settings and variables taken from the input, and checks the lexer's promises after every call;
// after a backslash it may read the command with the command lexer, in modes taken from the
// line, and check that lexer's promises too.
//
// Input layout: byte 0 picks the encoding, byte 1 holds flags, byte 2 the number of variable
// definitions (modulo 9), the lexer's options (the quotient's two low bits) and whether the
// command lexer reads the commands (its next bit); the rest splits at a separator into
// "name=value" definitions, then lines.
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_command.h"
#include "quillscan/quillscan_shared.h"

namespace {

using quillscan::fuzz::printable;

enum flag : unsigned {
    standard_strings = 1u << 0,
    with_callbacks = 1u << 1,      // lookup_variable present
    without_report = 1u << 2,      // ... but report_error absent
    record_separator = 1u << 3,    // lines end at 0x1E, so they may hold line feeds
    command_eats_line = 1u << 4,   // after a backslash the rest of the line is the command's
    command_resets = 1u << 5,      // the command empties the query buffer and the lexical state
    quoting_unanswered = 1u << 6,  // the lookup answers nothing for :'name' and :"name"
    command_toggles = 1u << 7,     // each command turns the lexer's options on or off
};

constexpr int unknown_encoding = 1000;  // unknown numbers are unsafe, one byte per character
constexpr int max_definitions = 8;

using quillscan::fuzz::variable;

// One run's settings and variables; the callbacks reach it through a pointer, since the
// report callback has no context argument.
struct session {
    int encoding = 0;
    unsigned flags = 0;
    unsigned options = 0;        // QUILL_SCAN_* bits set at the start
    bool read_commands = false;  // after a backslash the command lexer reads the command
    std::vector<variable> variables;
    std::vector<std::string_view> lines;
    quill_scan_context *ctx = nullptr;
    std::size_t value_bytes = 0;  // bytes of every value handed out for scanning so far
    bool no_evaluation = false;   // a no-evaluation read is running: no callback may come
};

// Values that reference other values several times grow exponentially, as they would for a
// terminal; past this many bytes the lookup answers nothing, which keeps a run short.
constexpr std::size_t value_budget = 1 << 20;

session *current_session = nullptr;

char *copy_of(const std::string &text) {
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

std::string quoted(const std::string &value, char quote) {
    std::string out(1, quote);
    for (char c : value.substr(0, value.find('\0'))) {
        if (c == quote) out += quote;
        out += c;
    }
    return out + quote;
}

char *lookup(const char *name, substitution_quoting quoting, void *callback_context) {
    auto *s = static_cast<session *>(callback_context);
    FUZZ_CHECK(s == current_session, "the callback context is the one set by passthrough");
    FUZZ_CHECK(!s->no_evaluation, "no lookup while arguments are read without evaluation");
    FUZZ_CHECK(quoting >= SUBST_AS_IS && quoting <= SUBST_AS_IDENTIFIER, std::to_string(quoting));
    for (const variable &v : s->variables) {
        if (v.name != name) continue;
        if (quoting == SUBST_AS_IS) {
            if (s->value_bytes > value_budget) return nullptr;
            s->value_bytes += v.value.size() + 1;
            return copy_of(v.value);
        }
        if (s->flags & quoting_unanswered) return nullptr;
        return copy_of(quoted(v.value, quoting == SUBST_AS_LITERAL ? '\'' : '"'));
    }
    return nullptr;
}

// The warnings: a refused expansion names a variable that is being expanded already; the
// command lexer's two are about its arguments.
void report(const char *format, ...) {
    session *s = current_session;
    FUZZ_CHECK(!s->no_evaluation, "no warning while arguments are read without evaluation");
    if (std::strcmp(format, "unterminated quoted string\n") == 0 ||
        std::strcmp(format, "backquoted command not run, kept as typed: `%s`\n") == 0)
        return;
    FUZZ_CHECK(std::strcmp(format, "skipping recursive expansion of variable \"%s\"\n") == 0,
               format);
    std::va_list arguments;
    va_start(arguments, format);
    const char *name = va_arg(arguments, const char *);
    va_end(arguments);
    FUZZ_CHECK(quillscan_var_is_current_source(s->ctx, name), name);
}

// Backquoted text comes back in angle brackets, or (when it begins with a digit) stays as typed.
char *run_backquoted(const char *command, std::size_t length, void *callback_context) {
    auto *s = static_cast<session *>(callback_context);
    FUZZ_CHECK(s == current_session, "the callback context is the one set by passthrough");
    FUZZ_CHECK(!s->no_evaluation, "nothing is run while arguments are read without evaluation");
    FUZZ_CHECK(command[length] == '\0', "the backquoted text is NUL-terminated");
    if (length > 0 && command[0] >= '0' && command[0] <= '9') return nullptr;
    return copy_of("<" + std::string(command, length) + ">");
}

int stack_depth(const quill_scan_context *ctx) {
    int depth = 0;
    for (const expansion_entry *e = ctx->expansion_stack; e != nullptr; e = e->next) ++depth;
    return depth;
}

// The lexical state must stay within its ranges whatever was scanned.
void check_state(const quill_scan_context *ctx, const session &s) {
    const int condition = ctx->saved_condition;
    FUZZ_CHECK(condition >= 0 && condition < 12, std::to_string(condition));
    FUZZ_CHECK(ctx->paren_level >= 0, std::to_string(ctx->paren_level));
    FUZZ_CHECK(ctx->comment_level >= 0, std::to_string(ctx->comment_level));
    FUZZ_CHECK(condition == 2 || ctx->comment_level == 0, "depth outside a comment");
    FUZZ_CHECK((ctx->dollar_tag != nullptr) == (condition == 7),
               "a dollar tag is held exactly inside a dollar quote");
    // Recursion refusal: no name twice on the stack, so it never outgrows the variables.
    FUZZ_CHECK(ctx->body_level >= 0, std::to_string(ctx->body_level));
    FUZZ_CHECK((ctx->options & QUILL_SCAN_SQL_BODIES) != 0 ||
                   (ctx->body_level == 0 && ctx->body_watch == 0),
               "function bodies are watched only with the option");
    FUZZ_CHECK(stack_depth(ctx) <= static_cast<int>(s.variables.size()),
               std::to_string(stack_depth(ctx)));
    for (const expansion_entry *e = ctx->expansion_stack; e != nullptr; e = e->next)
        for (const expansion_entry *f = e->next; f != nullptr; f = f->next)
            FUZZ_CHECK(std::strcmp(e->variable_name, f->variable_name) != 0, e->variable_name);
}

bool is_quote_continuation(continuation_kind cont) {
    return cont == CONT_COMMENT || cont == CONT_SINGLE_QUOTE || cont == CONT_DOUBLE_QUOTE ||
           cont == CONT_DOLLAR_QUOTE;
}

// The codes of one call, with the query buffer before and after it.
void check_call(const quill_scan_context *ctx, scan_outcome outcome, continuation_kind cont,
                const std::string &before, KXExpBuffer query) {
    const std::string detail =
        "outcome " + std::to_string(outcome) + ", continuation " + std::to_string(cont);
    FUZZ_CHECK(outcome >= OUTCOME_SEMICOLON && outcome <= OUTCOME_LINE_END, detail);
    FUZZ_CHECK(cont >= CONT_NONE && cont <= CONT_PARENTHESIS, detail);
    FUZZ_CHECK(
        query->len >= before.size() && std::memcmp(query->data, before.data(), before.size()) == 0,
        "the query buffer only grows within a call");
    FUZZ_CHECK(query->data[query->len] == '\0', "the query buffer stays terminated");
    const bool in_quote = quill_scan_in_quote(ctx);
    FUZZ_CHECK(in_quote == (ctx->saved_condition != 0), detail);
    switch (outcome) {
        case OUTCOME_SEMICOLON:
        case OUTCOME_BACKSLASH:
            FUZZ_CHECK(cont == CONT_NONE, detail);
            FUZZ_CHECK(!in_quote, "semicolons and backslashes act only between tokens");
            break;
        case OUTCOME_LINE_END:
            FUZZ_CHECK(cont == CONT_STATEMENT, detail);
            FUZZ_CHECK(query->len != 0 && ctx->paren_level == 0, detail);
            break;
        case OUTCOME_INCOMPLETE:
            FUZZ_CHECK(cont != CONT_STATEMENT, detail);
            if (is_quote_continuation(cont)) FUZZ_CHECK(in_quote, detail);
            if (cont == CONT_PARENTHESIS) FUZZ_CHECK(ctx->paren_level > 0, detail);
            if (cont == CONT_NONE) FUZZ_CHECK(query->len == 0 && ctx->paren_level == 0, detail);
            break;
    }
    // Outside the quoted constructs only the Unicode-escape followers count as in a quote.
    if (outcome >= OUTCOME_INCOMPLETE && !is_quote_continuation(cont) && in_quote)
        FUZZ_CHECK(ctx->saved_condition == 9 || ctx->saved_condition == 11, detail);
}

// Where the call that returned says its first byte came from. It notes one exactly when it
// appended to an empty query, in the line: the byte itself, or the colon of a reference (a
// variable's value, or a defined-test's TRUE or FALSE). With comments kept and nothing that the
// lexer drops or writes of its own (no variables, backslashes or defined-tests) the call copied
// the line's bytes from there without a gap.
void check_start(const session &s, std::string_view line, const std::string &before,
                 KXExpBuffer query) {
    const int offset = quill_scan_last_start_offset(s.ctx);
    const std::string_view appended(query->data + before.size(), query->len - before.size());
    if (!before.empty() || appended.empty()) {
        FUZZ_CHECK(offset == -1, std::to_string(offset));
        return;
    }
    FUZZ_CHECK(offset >= 0 && static_cast<std::size_t>(offset) < line.size(),
               std::to_string(offset) + " in a line of " + std::to_string(line.size()));
    const char first = line[static_cast<std::size_t>(offset)];
    FUZZ_CHECK(first == appended[0] || first == ':', "offset " + std::to_string(offset) + " of \"" +
                                                         printable(line) + "\" for \"" +
                                                         printable(appended) + "\"");
    if ((quill_scan_get_options(s.ctx) & QUILL_SCAN_KEEP_LINE_COMMENTS) && s.variables.empty() &&
        line.find('\\') == std::string_view::npos && line.find(":{?") == std::string_view::npos)
        FUZZ_CHECK(line.substr(static_cast<std::size_t>(offset), appended.size()) == appended,
                   "\"" + printable(appended) + "\" is not the bytes at " + std::to_string(offset) +
                       " of \"" + printable(line) + "\"");
}

// The input as the lexer may copy it: the lines joined by the line feeds the caller adds, and
// FALSE after every closing brace that may end a defined-test, FALSE being the one text the
// lexer writes of its own accord. (Masking can hide a brace from the lexer, so every brace
// after ":{?" on the line counts; a FALSE too many only loosens the check.)
std::string copyable_input(const std::vector<std::string_view> &lines) {
    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) out += '\n';
        std::string_view line = lines[l];
        bool after_test_start = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            out += line[i];
            if (line.compare(i, 3, ":{?") == 0) after_test_start = true;
            if (line[i] == '}' && after_test_start) out += "FALSE";
        }
    }
    return out;
}

// Without variables the lexer only drops bytes: what it copied is a subsequence of the input.
void check_subsequence(const std::string &copied, const std::string &input) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < copied.size(); ++i, ++at) {
        while (at < input.size() && input[at] != copied[i]) ++at;
        FUZZ_CHECK(at < input.size(), "byte " + std::to_string(i) + " of \"" + printable(copied) +
                                          "\" is not in order in \"" + printable(input) + "\"");
    }
}

void parse(const std::uint8_t *data, std::size_t size, session &s) {
    const int encoding = data[0] % (CW_ENC_COUNT + 1);
    s.encoding = encoding == CW_ENC_COUNT ? unknown_encoding : encoding;
    s.flags = data[1];
    const int definitions = data[2] % (max_definitions + 1);
    s.options = (data[2] / (max_definitions + 1)) & 3u;
    s.read_commands = ((data[2] / (max_definitions + 1)) & 4u) != 0;
    const char separator = (s.flags & record_separator) ? '\x1e' : '\n';
    quillscan::fuzz::split_input(
        std::string_view(reinterpret_cast<const char *>(data) + 3, size - 3), separator,
        (s.flags & with_callbacks) ? definitions : 0, s.variables, s.lines);
}

// Without variables an argument holds only bytes of the line, unless escapes in single quotes
// made others, identifier mode lowered a letter, or a defined test gave TRUE or FALSE.
void check_argument_bytes(const session &s, std::string_view line, std::string_view arg,
                          command_arg_mode mode) {
    if (s.flags & with_callbacks || line.find('\'') != std::string_view::npos) return;
    bool in_line[256] = {};
    for (const char byte : line) in_line[static_cast<unsigned char>(byte)] = true;
    for (const char byte : arg) {
        const bool lowered = mode == ARG_IDENTIFIER && byte >= 'a' && byte <= 'z' &&
                             in_line[static_cast<unsigned char>(byte - 'a' + 'A')];
        FUZZ_CHECK(in_line[static_cast<unsigned char>(byte)] || lowered ||
                       std::string_view("TRUEFALS").find(byte) != std::string_view::npos,
                   "argument byte " + printable(std::string(1, byte)) + " is no input byte");
    }
}

// The rest of the line without the blanks at both ends.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Reads the command after a backslash outcome, each argument in a mode picked from the line,
// and checks where it ended: on the line, at a backslash, after "\\" or at the line's end,
// and that the SQL lexer resumes there.
void read_command(session &s, std::string_view line, KXExpBuffer query, std::size_t index) {
    quill_scan_context *ctx = s.ctx;
    for (;; ++index) {
        const auto pick = [&](std::size_t k) {
            return line.empty()
                       ? k
                       : static_cast<unsigned char>(line[(index * 7 + k) % line.size()]) + k;
        };
        command_text name = quill_command_read_name(ctx);
        FUZZ_CHECK(name.bytes != nullptr && name.bytes[name.length] == '\0', "a name is returned");
        // In an unsafe encoding a trail byte of the name's characters may have any value.
        for (std::size_t i = 0; i < name.length && ctx->encoding_is_safe; ++i)
            FUZZ_CHECK(name.bytes[i] != ' ' && name.bytes[i] != '\t' && name.bytes[i] != '\\',
                       "a name holds no blank or backslash");
        std::free(name.bytes);
        const std::size_t most = line.size() + s.value_bytes + 2;
        for (std::size_t k = 0;; ++k) {
            FUZZ_CHECK(k <= most, "reading arguments never ends");
            const auto mode = static_cast<command_arg_mode>(pick(k) % 5);
            const bool from_line = ctx->expansion_stack == nullptr;
            const int offset = quill_scan_line_offset(ctx);
            s.no_evaluation = mode == ARG_NO_EVAL;
            command_arg_quoting quoting = static_cast<command_arg_quoting>(-1);
            command_text arg = quill_command_read_arg(ctx, mode, pick(k) & 8, &quoting);
            s.no_evaluation = false;
            FUZZ_CHECK(quoting >= ARG_UNQUOTED && quoting <= ARG_BACKQUOTED, "a quoting kind");
            if (arg.bytes == nullptr) break;
            FUZZ_CHECK(arg.bytes[arg.length] == '\0', "an argument is NUL-terminated");
            const std::string_view text(arg.bytes, arg.length);
            if (mode == ARG_WHOLE_LINE && from_line && !(s.flags & with_callbacks))
                FUZZ_CHECK(text == trimmed(line.substr(static_cast<std::size_t>(offset))),
                           "a whole-line argument is the rest of the line, trimmed");
            check_argument_bytes(s, line, text, mode);
            std::free(arg.bytes);
            if (pick(k) % 11 == 0) {
                s.no_evaluation = true;
                quill_command_skip_rest(ctx);
                s.no_evaluation = false;
            }
        }
        s.no_evaluation = true;  // ending skips what is left without evaluation
        const command_end end = quill_command_end(ctx);
        s.no_evaluation = false;
        const int at = quill_scan_line_offset(ctx);
        FUZZ_CHECK(at >= 0 && static_cast<std::size_t>(at) <= line.size(),
                   "the end lies on the line");
        const char *scan_text = ctx->line_scan_text;
        switch (end) {
            case COMMAND_END_LINE:
                FUZZ_CHECK(
                    ctx->expansion_stack == nullptr && static_cast<std::size_t>(at) == line.size(),
                    "the line's end ends the command");
                break;
            case COMMAND_END_BACKSLASH:
                if (ctx->expansion_stack == nullptr)
                    // The engine holds the byte at its position aside between runs.
                    FUZZ_CHECK((ctx->engine->position == scan_text + at ? ctx->engine->held_byte
                                                                        : scan_text[at]) == '\\',
                               "the next command starts at a backslash");
                break;
            case COMMAND_END_DOUBLE_SLASH:
                if (ctx->expansion_stack == nullptr)
                    FUZZ_CHECK(at >= 2 && scan_text[at - 1] == '\\' && scan_text[at - 2] == '\\',
                               "\\\\ ends the command just before the SQL");
                break;
            default:
                FUZZ_CHECK(false, "an end kind: " + std::to_string(end));
        }
        FUZZ_CHECK(ctx->saved_condition == 0, "the SQL lexer is reselected");
        // The next scan returns at once at that backslash, appending nothing; \; and \: are
        // the SQL lexer's, which copies them as ; and : and scans on.
        const char *next = ctx->engine->position + 1;
        if (end == COMMAND_END_BACKSLASH && (*next == ';' || *next == ':')) return;
        if (end == COMMAND_END_BACKSLASH) {
            const std::size_t before = query->len;
            continuation_kind cont = CONT_NONE;
            FUZZ_CHECK(quill_scan(ctx, query, &cont) == OUTCOME_BACKSLASH && query->len == before,
                       "the SQL lexer resumes at the next command's backslash");
            continue;
        }
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 3) return 0;
    session s;
    parse(data, size, s);
    current_session = &s;

    quill_scan_callbacks callbacks{nullptr, nullptr, nullptr};
    if (s.flags & with_callbacks) {
        callbacks.lookup_variable = lookup;
        callbacks.run_backquoted = run_backquoted;
        if (!(s.flags & without_report)) callbacks.report_error = report;
    }
    s.ctx = quill_scan_create(&callbacks);
    quill_scan_set_passthrough(s.ctx, &s);
    quill_scan_set_options(s.ctx, s.options);
    KXExpBuffer query = createKXExpBuffer();
    std::string copied;  // every statement taken, then what is left in the buffer

    for (std::string_view line_view : s.lines) {
        if (query->len != 0) appendKXExpBufferChar(query, '\n');
        // A block of exactly the line's size, so that a read past its end is caught; the
        // lexer reads the caller's bytes until finish.
        char *line = static_cast<char *>(std::malloc(line_view.empty() ? 1 : line_view.size()));
        std::memcpy(line, line_view.data(), line_view.size());
        quill_scan_setup(s.ctx, line, static_cast<int>(line_view.size()), s.encoding,
                         (s.flags & standard_strings) != 0);
        // Every call that does not end the line consumes a byte of the line or of a value.
        const std::size_t bytes_before = s.value_bytes;
        std::size_t commands_read = 0;
        for (std::size_t calls = 0;; ++calls) {
            FUZZ_CHECK(calls <= line_view.size() + (s.value_bytes - bytes_before) + 1,
                       "the scan calls on one line never end");
            const std::string before(query->data, query->len);
            continuation_kind cont = static_cast<continuation_kind>(-1);
            const scan_outcome outcome = quill_scan(s.ctx, query, &cont);
            check_call(s.ctx, outcome, cont, before, query);
            check_start(s, line_view, before, query);
            check_state(s.ctx, s);
            if (outcome == OUTCOME_SEMICOLON) {
                copied.append(query->data, query->len);
                resetKXExpBuffer(query);
                continue;
            }
            if (outcome == OUTCOME_BACKSLASH && s.read_commands) {
                if (s.flags & command_toggles)
                    quill_scan_set_options(s.ctx, quill_scan_get_options(s.ctx) ^ s.options);
                read_command(s, line_view, query, commands_read++);
                continue;
            }
            if (outcome == OUTCOME_BACKSLASH) {
                if (s.flags & command_toggles) {
                    quill_scan_set_options(s.ctx, quill_scan_get_options(s.ctx) ^ s.options);
                    FUZZ_CHECK((quill_scan_get_options(s.ctx) & ~3u) == 0, "options stay known");
                }
                if (s.flags & command_resets) {
                    resetKXExpBuffer(query);
                    quill_scan_reset(s.ctx);
                }
                if (s.flags & command_eats_line) break;
                quill_scan_reselect_sql_lexer(s.ctx);
                continue;
            }
            // The line is used up: a further call appends nothing and answers the same.
            const std::string after(query->data, query->len);
            continuation_kind again_cont = static_cast<continuation_kind>(-1);
            const scan_outcome again = quill_scan(s.ctx, query, &again_cont);
            FUZZ_CHECK(again == outcome && again_cont == cont, "a repeated scan answers alike");
            FUZZ_CHECK(std::string(query->data, query->len) == after,
                       "a repeated scan appends nothing");
            break;
        }
        quill_scan_finish(s.ctx);
        std::free(line);
        FUZZ_CHECK(s.ctx->expansion_stack == nullptr && s.ctx->line_buffer == nullptr &&
                       s.ctx->line_scan_text == nullptr,
                   "finish releases the line and every expansion");
        check_state(s.ctx, s);
    }
    copied.append(query->data, query->len);
    if (s.variables.empty()) check_subsequence(copied, copyable_input(s.lines));

    quill_scan_destroy(s.ctx);
    destroyKXExpBuffer(query);
    current_session = nullptr;
    return 0;
}
