// Driving the lexer over one input. Per line: append a line feed to the query buffer when it
// holds text, set the line up, scan until the line is used up, finish it. A semicolon outcome
// hands over a statement; a backslash outcome has the library's command lexer read the command,
// after which the SQL lexer scans on in the same line; a COPY ... FROM STDIN statement is
// followed by its rows, read here as plain lines.
#include "splitter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_reader.h"
#include "copy_data.h"
#include "diagnostics.h"
#include "line_reader.h"
#include "prompt.h"
#include "quillscan/quillscan_shared.h"
#include "source_rest.h"
#include "variable_lookup.h"

namespace quillsplit {

namespace {

bool inside_quoted_construct(continuation_kind kind) {
    return kind == CONT_COMMENT || kind == CONT_SINGLE_QUOTE || kind == CONT_DOUBLE_QUOTE ||
           kind == CONT_DOLLAR_QUOTE;
}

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

class input_run {
  public:
    input_run(int fd, std::string_view name, bool interactive, const split_settings &settings,
              variable_table &variables, output_writer &writer)
        : settings_(settings),
          variables_(variables),
          writer_(writer),
          reader_(fd),
          interactive_(interactive),
          where_{name, 0},
          ctx_(quill_scan_create(&lexer_callbacks())),
          query_(createKXExpBuffer()),
          lookup_{ctx_, &variables, settings.encoding, &where_} {
        quill_scan_set_passthrough(ctx_, &lookup_);
    }

    ~input_run() {
        quill_scan_destroy(ctx_);
        destroyKXExpBuffer(query_);
    }

    input_run(const input_run &) = delete;
    input_run &operator=(const input_run &) = delete;

    split_status run() {
        warning_position warnings_here(&where_);
        writer_.begin_input(where_.file);
        std::string_view line;
        while (!failed_ && next_line(line, prompt_for(continues_))) {
            joined_line_feed_ = query_->len != 0;
            if (joined_line_feed_) appendKXExpBufferChar(query_, '\n');
            joined_at_ = query_->len;
            line_ = line;
            quill_scan_setup(ctx_, line.data(), static_cast<int>(line.size()), settings_.encoding,
                             settings_.standard_strings);
            scan_line();
        }
        if (failed_) return split_status::failed;
        return end_of_input();
    }

  private:
    // Scans the set-up line until it is used up; the line is finished on return.
    void scan_line() {
        for (;;) {
            const size_t before = query_->len;
            continuation_kind cont = CONT_NONE;
            const scan_outcome outcome = quill_scan(ctx_, query_, &cont);
            if (query_->len > before) {
                if (first_line_ == 0) first_line_ = where_.line;
                last_line_ = where_.line;
            }
            if (outcome == OUTCOME_SEMICOLON) {
                // A semicolon ends a statement only outside every construct and parenthesis.
                open_kind_ = CONT_NONE;
                paren_since_ = 0;
                if (!statement_ended()) return;
                continue;
            }
            if (outcome == OUTCOME_BACKSLASH) {
                // A line that holds only backslash commands adds nothing to the query: the
                // line feed joined before it is taken back while nothing follows it.
                if (joined_line_feed_ && query_->len == joined_at_) {
                    query_->data[--query_->len] = '\0';
                    if (query_->len == 0) first_line_ = last_line_ = 0;
                }
                joined_line_feed_ = false;
                open_kind_ = CONT_NONE;  // a command begins only in plain SQL
                const backslash_command command = read_backslash_command(ctx_, line_);
                if (!command_read(command)) {
                    // Its data block was read: this line's bytes are gone, and the command took
                    // the rest of the line.
                    continues_ = ctx_->paren_level > 0 ? CONT_PARENTHESIS
                                 : query_->len != 0    ? CONT_STATEMENT
                                                       : CONT_NONE;
                    note_line_end(continues_);
                    quill_scan_finish(ctx_);
                    return;
                }
                continue;
            }
            continues_ = cont;
            note_line_end(cont);
            quill_scan_finish(ctx_);
            return;
        }
    }

    // Hands over the statement in the query buffer. False when the line has been finished
    // (a COPY's data was read and nothing of the line is left to scan).
    bool statement_ended() {
        const std::string_view text(query_->data, query_->len);
        const bool data_follows = copies_from_stdin(text);
        writer_.statement({text, first_line_, last_line_, true, data_follows});
        resetKXExpBuffer(query_);
        first_line_ = last_line_ = 0;
        item_written();
        if (failed_) {
            quill_scan_finish(ctx_);
            return false;
        }
        if (!data_follows) return true;

        // The rows begin on the next line; the rest of this one is scanned after them.
        std::vector<source_rest> rests = take_rest_of_line(ctx_);
        quill_scan_finish(ctx_);
        bool anything_left = false;
        for (const source_rest &rest : rests) anything_left = anything_left || !rest.real.empty();
        suspended_.line = std::move(rests.back().real);
        rests.pop_back();
        suspended_.pending = std::move(rests);

        const long statement_line = where_.line;
        read_data_block();
        where_.line = statement_line;
        if (failed_ || !anything_left) {
            continues_ = CONT_NONE;
            return false;
        }
        resume_line(ctx_, suspended_, settings_.encoding, settings_.standard_strings);
        return true;
    }

    // Acts on a command or hands it to the writer. False when its data block was read, so that
    // nothing of the line is left to scan.
    bool command_read(const backslash_command &command) {
        if (command.name == "set") {
            set_variable(command);
            return true;
        }
        if (command.name == "unset") {
            unset_variable(command);
            return true;
        }
        const bool data_follows = copies_from_stdin(command);
        const long long line_start = reader_.line_offset();
        writer_.command({command.text, command.name, &command.args, where_.line,
                         line_start + command.start, line_start + command.end, data_follows});
        item_written();
        if (!data_follows) return true;
        read_data_block();
        return false;
    }

    // \set NAME [VALUE ...]: the values are joined without separators; no value sets empty.
    void set_variable(const backslash_command &command) {
        if (command.args.empty() || command.open_quote) return;
        const std::string &name = command.args[0];
        if (!is_valid_variable_name(name)) {
            report_at(where_, "\\set: invalid variable name \"" + name + "\"");
            return;
        }
        std::string value;
        for (size_t k = 1; k < command.args.size(); ++k) value += command.args[k];
        if (value.find('\0') != std::string::npos) {
            // The lexer takes values as NUL-terminated text: the value would be cut short.
            report_at(where_, "\\set: value of \"" + name + "\" holds a NUL byte; not set");
            return;
        }
        variables_.set(name, std::move(value));
    }

    void unset_variable(const backslash_command &command) {
        if (command.open_quote) return;
        if (command.args.empty()) {
            report_at(where_, "\\unset: missing variable name");
            return;
        }
        variables_.unset(command.args[0]);
        for (size_t k = 1; k < command.args.size(); ++k)
            report_at(where_, "\\unset: extra argument \"" + command.args[k] + "\" ignored");
    }

    // The rows after COPY ... FROM STDIN, up to the end line \. or the end of the input.
    void read_data_block() {
        data_block_item block{reader_.line_number() + 1, 0, false, {}};
        std::string_view line;
        while (next_line(line, data_prompt())) {
            if (ends_data(line)) {
                block.terminated = true;
                block.end_line = line;
                break;
            }
            writer_.data_line(line);
        }
        if (failed_) return;
        block.last_line = reader_.line_number();
        writer_.data_end(block);
        item_written();
    }

    // Keeps track of where the construct open at the end of the input began. Only line ends
    // are seen, so a construct that closes and opens again within one line counts from the
    // first of the lines that all ended inside that kind of construct.
    void note_line_end(continuation_kind cont) {
        const continuation_kind kind = inside_quoted_construct(cont) ? cont : CONT_NONE;
        if (kind != open_kind_) {
            open_kind_ = kind;
            open_since_ = where_.line;
        }
        if (ctx_->paren_level <= 0) {
            paren_since_ = 0;
        } else if (paren_since_ == 0) {
            paren_since_ = where_.line;
        }
    }

    split_status end_of_input() {
        if (query_->len != 0) {
            writer_.statement({std::string_view(query_->data, query_->len), first_line_, last_line_,
                               false, false});
            item_written();
            if (failed_) return split_status::failed;
        }
        const bool open = inside_quoted_construct(continues_) || continues_ == CONT_PARENTHESIS;
        if (!settings_.check || !open) return split_status::ok;
        const long since = continues_ == CONT_PARENTHESIS ? paren_since_ : open_since_;
        const input_position at_end{where_.file, reader_.line_number()};
        report_at(at_end, std::string("input ends inside a ") + construct_name(continues_) +
                              " that began at line " + std::to_string(since));
        return split_status::check_failed;
    }

    // The next line of the input (showing the prompt first on a terminal); false at the end
    // or after a failure, which is reported here.
    bool next_line(std::string_view &line, std::string_view prompt) {
        if (done_) return false;
        if (interactive_) std::fwrite(prompt.data(), 1, prompt.size(), stderr);
        switch (reader_.next(line)) {
            case line_reader::status::line:
                where_.line = reader_.line_number();
                return true;
            case line_reader::status::end:
                if (interactive_) std::fputc('\n', stderr);
                break;
            case line_reader::status::read_error:
                report_error("cannot read " + std::string(where_.file) + ": " + reader_.error());
                failed_ = true;
                break;
            case line_reader::status::too_long: {
                const input_position at{where_.file, reader_.line_number() + 1};
                report_at(at, "line is longer than 2 GiB; the lexer cannot take it");
                failed_ = true;
                break;
            }
        }
        done_ = true;
        return false;
    }

    // After each item: on a terminal the user sees it at once; a failed output ends the run
    // instead of splitting the rest of a large input for nothing.
    void item_written() {
        if (!interactive_ && !writer_.failed()) return;
        if (!writer_.flush()) {
            if (!failed_)
                report_error(std::string("cannot write the output: ") + std::strerror(errno));
            failed_ = true;
            done_ = true;
        }
    }

    const split_settings &settings_;  // encoding, standard strings, --check
    variable_table &variables_;       // shared with the other inputs
    output_writer &writer_;           // where the items go
    line_reader reader_;              // the input's lines
    const bool interactive_;          // prompt and flush per item
    input_position where_;            // the line being scanned, for messages and items
    quill_scan_context *ctx_;         // owned
    KXExpBuffer query_;               // owned; the statement being collected
    lookup_context lookup_;           // the lookup callback's context; points at where_
    suspended_line suspended_;        // the rest of a line that held a COPY ... FROM STDIN
    std::string_view line_;           // the line set up, for the commands' text
    bool joined_line_feed_ = false;   // a line feed joined this line to the query, nothing since
    size_t joined_at_ = 0;            // the query's length just after that line feed
    long first_line_ = 0;             // of the statement being collected; 0 while empty
    long last_line_ = 0;              // last line that added to it
    continuation_kind continues_ = CONT_NONE;  // what the next line continues
    continuation_kind open_kind_ = CONT_NONE;  // quoted construct open at the last line end
    long open_since_ = 0;                      // first line of the run that ended inside open_kind_
    long paren_since_ = 0;  // first line of the run that ended inside parentheses
    bool done_ = false;     // the input is used up or failed
    bool failed_ = false;   // reading or writing failed (reported)
};

}  // namespace

split_status split_input(int fd, std::string_view display_name, bool interactive,
                         const split_settings &settings, variable_table &variables,
                         output_writer &writer) {
    input_run run(fd, display_name, interactive, settings, variables, writer);
    return run.run();
}

}  // namespace quillsplit
