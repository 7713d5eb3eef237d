// The script reader's state: the inputs waiting, the stack of open inputs (a given file and
// the includes it opened), the shared variables and settings, and the items ready to hand out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conditional_stack.h"
#include "item_queue.h"
#include "line_source.h"
#include "quillscan/quillscan_script.h"
#include "quillscan/quillscan_shared.h"
#include "source_rest.h"
#include "variable_table.h"

namespace quillscan::script {

class reader;

// An item with the storage its pointers point into.
struct owned_item {
    script_item_kind kind = ITEM_STATEMENT;       // what it is
    std::shared_ptr<const std::string> file;      // display name; outlives the input
    long first_line = 0;                          // see script_item
    long last_line = 0;                           // see script_item
    std::int64_t start = 0;                       // see script_item
    std::int64_t end = 0;                         // see script_item
    std::string text;                             // see script_item
    std::string_view lent;                        // statement: its text where the reader keeps
                                                  // it, instead of text (note [lent text])
    bool terminated = false;                      // statement: sent
    std::string sent_by;                          // statement: the command's name, or
    bool by_semicolon = false;                    // ... sent by a semicolon
    continuation_kind open = CONT_NONE;           // statement, input end: what was left open
    bool data_follows = false;                    // statement, command: data rows come next
    std::string name;                             // command: its name
    std::vector<std::string> args;                // command: its arguments
    script_severity severity = SEVERITY_WARNING;  // diagnostic
    bool inside_if = false;                       // input end: inside an \if
    int depth = 0;                                // include depth of its input
    long open_line = 0;                           // input end: where the open construct began
    int encoding = CW_ENC_UTF8;                   // client encoding of its text (see script_item)

    // Every field as in a new item but file, which push_item sets; the strings keep their
    // capacity for the next item (item_queue).
    void recycle();
    std::string_view text_view() const { return lent.data() != nullptr ? lent : text; }
};

// Where the statement being collected lies in its file.
struct statement_place {
    long first_line = 0;     // 0 while the buffer is empty
    long last_line = 0;      // last line that added to it
    std::int64_t start = 0;  // offset of its first byte
    std::int64_t end = 0;    // one past its last byte
};

// One input being read: its lines, its own lexer and query buffer, its conditionals.
struct input_frame {
    // in_place: the input's bytes, read in place, when source has no read callback.
    input_frame(reader &owner, std::string display_name, std::string identity,
                quill_script_source source, int depth, std::string_view in_place = {});
    ~input_frame();
    input_frame(const input_frame &) = delete;
    input_frame &operator=(const input_frame &) = delete;

    reader &owner;                            // variables, settings, items
    std::shared_ptr<const std::string> file;  // display name (and \ir's base)
    std::string identity;                     // tells this file from others, however named
    int depth;                                // 0: a given input; n: an include n deep
    line_source lines;                        // the input's lines
    quill_scan_context *ctx;                  // owned; its passthrough is this frame
    KXExpBuffer query;                        // owned; the statement being collected
    conditional_stack conditions;             // \if levels opened in this input

    statement_place place;           // of the statement in query
    KXExpBuffer previous;            // owned; the statement sent last (\g resends it)
    statement_place previous_place;  // where it lay
    bool has_previous = false;       // something was sent from this input

    bool line_set = false;             // a line is set up in ctx
    int line_encoding;                 // the client encoding the last line was set up in
    std::string_view line;             // its bytes (in lines, or in resumed_line)
    long line_number = 0;              // its number, for items
    std::int64_t line_start = 0;       // its first byte's offset in the file
    std::size_t line_base = 0;         // query length before its line feed was added
    bool line_had_command = false;     // a backslash command stood on it
    std::string resumed_line;          // the rest of a line after a COPY's rows
    suspended_line suspended;          // that rest and the expansions above it
    bool has_suspended = false;        // a rest waits for the rows to end
    std::int64_t suspended_start = 0;  // offset of the rest in the file
    long suspended_number = 0;         // the line it belongs to

    bool in_data = false;      // the next lines are rows of COPY data
    long data_first_line = 0;  // first line of the rows

    continuation_kind continues = CONT_NONE;  // what the next line continues
    continuation_kind open_kind = CONT_NONE;  // quoted construct open at the last line end
    long open_since = 0;                      // first line of the run ending inside open_kind
    long paren_since = 0;                     // first line of the run ending inside parens
};

class reader {
  public:
    explicit reader(const quill_script_options &options);
    ~reader();
    reader(const reader &) = delete;
    reader &operator=(const reader &) = delete;

    void add_input(std::string display_name, std::string identity, quill_script_source source,
                   std::string_view in_place = {});
    bool next(script_item &item);

    continuation_kind continuation(bool *skipping) const;
    bool reading_data() const;
    bool stopped() const { return stopped_; }
    bool waiting() const { return read_waits_; }  // next said false as a source had nothing yet
    int encoding() const { return encoding_; }    // the client encoding in force

    variable_table variables;  // shared by every input

    // For the lexer's callbacks (scan_callbacks.cpp).
    char *lookup(input_frame &frame, const char *name, substitution_quoting quoting);
    void lexer_warning(std::string message);
    const quill_scan_callbacks &callbacks() const { return callbacks_; }
    // Inputs opened from now on are lexed by the table engine alone (table_engine_choice.h).
    void use_table_engine() { table_engine_ = true; }
    bool table_engine() const { return table_engine_; }
    const quill_script_options &options() const { return options_; }
    unsigned scan_options() const;

    // For command_run: items, diagnostics and what commands change.
    owned_item &push_item(input_frame &frame, script_item_kind kind);
    void diagnostic(input_frame &frame, script_severity severity, std::string message);
    void command_failed();
    buffer_mark mark_of(const input_frame &frame) const;
    void restore(input_frame &frame, const buffer_mark &mark);
    void include(input_frame &frame, const std::string &path, bool relative);
    void stop();
    void set_encoding(int encoding) { encoding_ = encoding; }
    void clear_buffer(input_frame &frame);
    void send(input_frame &frame, std::string_view command_name);
    std::int64_t line_offset(const input_frame &frame) const;
    void start_data_after_command(input_frame &frame) { start_data(frame, false); }

  private:
    struct waiting_input {
        std::string display_name;    // as given
        std::string identity;        // the file's identity, or the name
        quill_script_source source;  // owned until it becomes a frame
        std::string_view in_place;   // the caller's bytes, when source has no read callback
    };

    void step(input_frame &frame);
    void read_data_line(input_frame &frame);
    bool set_up_next_line(input_frame &frame);
    enum class copied {
        lines,          // lines were taken
        none,           // the next line is read whole, and the lexer would not copy it whole
        no_whole_line,  // the next line is not read whole yet
    };
    copied take_copied_lines(input_frame &frame);
    void scan_once(input_frame &frame);
    void line_done(input_frame &frame, continuation_kind cont);
    void note_line_end(input_frame &frame, continuation_kind cont);
    void input_ended(input_frame &frame);
    void emit_statement(input_frame &frame, std::string_view sent_by);
    void resend_previous(input_frame &frame, std::string_view sent_by);
    void after_statement(input_frame &frame, const owned_item &statement);
    void start_data(input_frame &frame, bool mid_line);
    void apply_settings(input_frame &frame, std::string_view statement);
    void take_back_line_feed(input_frame &frame);
    void close_everything();  // innermost input first

    quill_script_options options_;                      // as given, defaults filled in
    quill_scan_callbacks callbacks_;                    // the lexer's, shared by every frame
    int encoding_;                                      // client encoding, for the next line
    bool standard_strings_;                             // for the next line
    std::deque<waiting_input> waiting_;                 // inputs not yet started
    std::vector<std::unique_ptr<input_frame>> frames_;  // open inputs, the innermost last
    item_queue<owned_item> ready_;                      // items not yet handed out
    std::vector<const char *> arg_pointers_;            // its args, for script_item
    std::vector<std::size_t> arg_lengths_;              // their lengths
    bool stopped_ = false;                              // \q or ON_ERROR_STOP ended the run
    bool table_engine_ = false;                         // for tests: no fast path
    bool read_waits_ = false;                           // a read said QUILL_SCRIPT_READ_WAIT
    input_frame *warning_frame_ = nullptr;              // where lexer warnings point
};

}  // namespace quillscan::script
