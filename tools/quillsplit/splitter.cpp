// Driving the reader. Each input is added once the one before it is read, so that a file that
// cannot be opened stops the run where it stands, after everything before it was written. On a
// terminal the read callback shows the prompt before each line it waits for, and each item is
// flushed as soon as it is written.
#include "splitter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "diagnostics.h"
#include "prompt.h"
#include "quillscan/quillscan_script.h"

namespace quillsplit {

namespace {

const char *construct_name(continuation_kind kind) {
    switch (kind) {
        case CONT_COMMENT:
            return "block comment";
        case CONT_SINGLE_QUOTE:
            return "literal";
        case CONT_DOUBLE_QUOTE:
            return "quoted identifier";
        case CONT_DOLLAR_QUOTE:
            return "dollar quote";
        case CONT_PARENTHESIS:
            return "parenthesis";
        case CONT_NONE:
        case CONT_STATEMENT:
            break;
    }
    return "statement";
}

// Standard input, with the prompt on a terminal.
struct terminal_input {
    const quill_script *script;  // asked what the next line continues
    bool interactive;            // a terminal: prompt before each read
};

ptrdiff_t read_standard_input(void *handle, char *buffer, size_t capacity) {
    const auto *input = static_cast<const terminal_input *>(handle);
    if (input->interactive) {
        const std::string_view prompt =
            quill_script_reading_data(input->script)
                ? data_prompt()
                : prompt_for(quill_script_continuation(input->script, nullptr));
        std::fwrite(prompt.data(), 1, prompt.size(), stderr);
    }
    ssize_t got;
    do {
        got = ::read(STDIN_FILENO, buffer, capacity);
    } while (got < 0 && errno == EINTR);
    if (got == 0 && input->interactive) std::fputc('\n', stderr);
    return got;
}

class split_run {
  public:
    split_run(const options &opts, output_writer &writer) : opts_(opts), writer_(writer) {
        quill_script_options settings;
        quill_script_options_init(&settings);
        settings.encoding = opts.encoding;
        settings.standard_strings = opts.standard_strings;
        settings.follow_includes = opts.follow_includes;
        settings.sql_bodies = opts.sql_bodies;
        settings.keep_line_comments = opts.keep_line_comments;
        script_ = quill_script_create(&settings);
        for (const variable_assignment &v : opts.variables)
            quill_script_set_variable(script_, v.name.c_str(), v.value.c_str());
        terminal_ = {script_, false};
    }
    ~split_run() { quill_script_destroy(script_); }
    split_run(const split_run &) = delete;
    split_run &operator=(const split_run &) = delete;

    split_status run() {
        std::vector<std::string> inputs = opts_.inputs;
        if (inputs.empty()) inputs.emplace_back("-");
        for (const std::string &input : inputs) {
            if (!add(input)) {
                failed_ = true;
                break;
            }
            script_item item;
            while (!output_failed_ && quill_script_next(script_, &item)) handle(item);
            if (output_failed_ || quill_script_stopped(script_)) break;
        }
        if (failed_ || output_failed_) return split_status::failed;
        return check_failed_ ? split_status::check_failed : split_status::ok;
    }

  private:
    bool add(const std::string &input) {
        if (input == "-") {
            terminal_.interactive = ::isatty(STDIN_FILENO) == 1;
            interactive_ = terminal_.interactive;
            quill_script_add_input(script_, "<stdin>", {read_standard_input, nullptr, &terminal_});
            return true;
        }
        interactive_ = false;
        if (quill_script_add_file(script_, input.c_str())) return true;
        report_error("cannot open " + input + ": " + std::strerror(errno));
        return false;
    }

    void handle(const script_item &item) {
        switch (item.kind) {
            case ITEM_STATEMENT:
                writer_.statement(item);
                break;
            case ITEM_COMMAND:
                if (!written_as_command(item)) return;
                writer_.command(item);
                break;
            case ITEM_DATA_ROW:
                writer_.data_row(item);
                return;  // a row is flushed with its block's end
            case ITEM_DATA_END:
                writer_.data_end(item);
                break;
            case ITEM_DIAGNOSTIC:
                report_at({item.file, item.first_line}, std::string_view(item.text, item.length));
                if (item.severity == SEVERITY_INCOMPLETE) failed_ = true;
                return;
            case ITEM_INPUT_END:
                input_ended(item);
                return;
        }
        item_written();
    }

    // \set and \unset are the reader's business; a followed include is in the output already.
    bool written_as_command(const script_item &item) const {
        const std::string_view name(item.name, item.name_length);
        if (name == "set" || name == "unset") return false;
        const bool include =
            name == "i" || name == "include" || name == "ir" || name == "include_relative";
        return !(include && opts_.follow_includes);
    }

    void input_ended(const script_item &item) {
        if (item.inside_if && opts_.check) check_failed_ = true;  // reported by the reader
        const bool open = item.open != CONT_NONE && item.open != CONT_STATEMENT;
        if (!open || !opts_.check) return;
        report_at({item.file, item.last_line},
                  std::string("input ends inside a ") + construct_name(item.open) +
                      " that began at line " + std::to_string(item.open_line));
        check_failed_ = true;
    }

    // After each item: on a terminal the user sees it at once; a failed output ends the run
    // instead of splitting the rest of a large input for nothing.
    void item_written() {
        if (!interactive_ && !writer_.failed()) return;
        if (!writer_.flush()) {
            report_error(std::string("cannot write the output: ") + std::strerror(errno));
            output_failed_ = true;
        }
    }

    const options &opts_;         // what the user asked for
    output_writer &writer_;       // where the items go
    quill_script *script_;        // owned
    terminal_input terminal_{};   // standard input's read handle
    bool interactive_ = false;    // the input being read is a terminal
    bool failed_ = false;         // an input could not be opened, or output is incomplete
    bool output_failed_ = false;  // writing failed (reported)
    bool check_failed_ = false;   // --check found an open construct or \if
};

}  // namespace

split_status split_inputs(const options &opts, output_writer &writer) {
    split_run run(opts, writer);
    return run.run();
}

}  // namespace quillsplit
