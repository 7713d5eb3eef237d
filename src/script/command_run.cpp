// One command, read with the command lexer and acted on. In a branch not taken only the
// conditionals count: every other command is read without evaluation and not reported.
#include "command_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_lexer.h"
#include "conditional_stack.h"
#include "copy_data.h"
#include "script_reader.h"

namespace quillscan::script {

namespace {

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (name == n) return true;
    }
    return false;
}

// Commands that send the buffer as a statement (and, with an empty buffer, the last one again).
bool sends_buffer(std::string_view name) {
    return one_of(name, {"g", "gx", "gset", "gexec", "gdesc", "crosstabview", "watch"});
}

bool is_conditional(std::string_view name) {
    return one_of(name, {"if", "elif", "else", "endif"});
}

// Commands whose argument is the rest of the line as typed.
bool takes_whole_line(std::string_view name) {
    return one_of(name, {"!", "copy", "h", "help", "sf", "sf+", "sv", "sv+", "ef", "ev"});
}

}  // namespace

class command_run {
  public:
    command_run(reader &owner, input_frame &frame)
        : owner_(owner), frame_(frame), lexer_(frame.ctx) {}

    void run() {
        // A command that comes from a variable's value has no bytes of its own in the line: it
        // lies just past the reference.
        from_value_ = frame_.ctx->expansion_stack != nullptr;
        const std::int64_t after_backslash = owner_.line_offset(frame_);
        start_ = from_value_ ? after_backslash : after_backslash - 1;
        name_ = lexer_.read_name();
        last_byte_ = owner_.line_offset(frame_);
        if (!frame_.conditions.active() && !is_conditional(name_)) {
            lexer_.skip_rest();
            lexer_.end();
            return;
        }
        if (frame_.query->len > frame_.line_base) {
            const std::string_view added(frame_.query->data + frame_.line_base,
                                         frame_.query->len - frame_.line_base);
            if (added.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos) {
                // Only blanks since the line feed that joined this line: the line holds only
                // commands so far, and adds nothing to the statement.
                frame_.query->len = frame_.line_base;
                frame_.query->data[frame_.line_base] = '\0';
            }
        }
        if (is_conditional(name_)) {
            conditional();
        } else if (sends_buffer(name_)) {
            read_args(name_ == "g" || name_ == "gx" ? ARG_FILE_PIPE : ARG_NORMAL);
            owner_.send(frame_, name_);
            report();
        } else if (name_ == "r" || name_ == "reset") {
            read_args(ARG_NORMAL);
            owner_.clear_buffer(frame_);
            quill_scan_reset(frame_.ctx);
            report();
        } else if (name_ == "q" || name_ == "quit") {
            read_args(ARG_NORMAL);
            report();
            owner_.stop();
        } else if (name_ == "set") {
            read_args(ARG_NORMAL);
            set_variable();
            report();
        } else if (name_ == "unset") {
            read_args(ARG_NORMAL);
            unset_variable();
            report();
        } else if (one_of(name_, {"i", "include", "ir", "include_relative"})) {
            read_args(ARG_NORMAL);
            report();
            include();
        } else if (name_ == "encoding") {
            read_args(ARG_NORMAL);
            report();
            encoding();
        } else if (takes_whole_line(name_)) {
            read_args(ARG_WHOLE_LINE);
            owned_item &item = report();
            if (name_ == "copy" && !args_.empty() && copy_command_reads_stdin(args_[0])) {
                item.data_follows = true;
                owner_.start_data_after_command(frame_);
            }
        } else {
            // \prompt among them: a script cannot answer it, so its variable stays unset.
            read_args(ARG_NORMAL);
            report();
        }
    }

  private:
    void read_args(command_arg_mode mode) {
        while (std::optional<std::string> arg = lexer_.read_arg(mode)) {
            args_.push_back(std::move(*arg));
            last_byte_ = owner_.line_offset(frame_);
            if (mode == ARG_WHOLE_LINE) break;
        }
        finish();
    }

    // "\\" belongs to the command it ends; the blanks before another command do not.
    void finish() {
        if (lexer_.end() == COMMAND_END_DOUBLE_SLASH) last_byte_ = owner_.line_offset(frame_);
        end_ = std::max(last_byte_, start_);
        if (from_value_) {
            typed_ = "\\" + name_;
            for (const std::string &arg : args_) typed_ += " " + arg;
        } else {
            typed_.assign(frame_.line.substr(static_cast<std::size_t>(start_),
                                             static_cast<std::size_t>(end_ - start_)));
        }
    }

    owned_item &report() {
        owned_item &item = owner_.push_item(frame_, ITEM_COMMAND);
        item.name = name_;
        item.args = args_;
        item.text = typed_;
        item.start = frame_.line_start + start_;
        item.end = frame_.line_start + end_;
        return item;
    }

    void failed(script_severity severity, std::string message) {
        owner_.diagnostic(frame_, severity, std::move(message));
        owner_.command_failed();
    }

    // \set NAME [VALUE ...]: the values are joined without separators; no value sets empty.
    void set_variable() {
        if (args_.empty() || lexer_.open_quote()) return;
        const std::string &name = args_[0];
        if (!is_valid_variable_name(name)) {
            failed(SEVERITY_ERROR, "\\set: invalid variable name \"" + name + "\"");
            return;
        }
        std::string value;
        for (size_t k = 1; k < args_.size(); ++k) value += args_[k];
        if (value.find('\0') != std::string::npos) {
            // Values are NUL-terminated text for the lexer: this one would be cut short.
            failed(SEVERITY_ERROR, "\\set: value of \"" + name + "\" holds a NUL byte; not set");
            return;
        }
        owner_.variables.set(name, std::move(value));
    }

    void unset_variable() {
        if (lexer_.open_quote()) return;
        if (args_.empty()) {
            failed(SEVERITY_ERROR, "\\unset: missing variable name");
            return;
        }
        owner_.variables.unset(args_[0]);
        for (size_t k = 1; k < args_.size(); ++k)
            owner_.diagnostic(frame_, SEVERITY_WARNING,
                              "\\unset: extra argument \"" + args_[k] + "\" ignored");
    }

    void include() {
        if (!owner_.options().follow_includes) return;
        if (args_.empty()) {
            failed(SEVERITY_ERROR, "\\" + name_ + ": missing file name");
            return;
        }
        owner_.include(frame_, args_[0], name_ == "ir" || name_ == "include_relative");
    }

    void encoding() {
        if (args_.empty()) return;  // a terminal shows the encoding; nothing changes
        const int id = cw_encoding_id(args_[0].c_str());
        if (id < 0 || args_[0].find('\0') != std::string::npos) {
            failed(SEVERITY_ERROR, "\\encoding: unknown encoding \"" + args_[0] + "\"");
            return;
        }
        owner_.set_encoding(id);
    }

    // ---- Conditionals --------------------------------------------------------------------

    using state = conditional_stack::state;

    void skip_args() {
        while (std::optional<std::string> arg = lexer_.read_arg(ARG_NO_EVAL)) {
            args_.push_back(std::move(*arg));
            last_byte_ = owner_.line_offset(frame_);
        }
        finish();
    }

    void conditional() {
        conditional_stack &conditions = frame_.conditions;
        if (name_ == "if") {
            if (conditions.active()) {
                const buffer_mark mark = owner_.mark_of(frame_);
                const bool value = evaluate();
                conditions.push(value ? state::taken : state::not_yet, frame_.line_number, mark);
            } else {
                skip_args();
                report();
                conditions.push(state::done, frame_.line_number, owner_.mark_of(frame_));
            }
            return;
        }
        if (conditions.empty()) {
            skip_args();
            report();
            failed(SEVERITY_ERROR, "\\" + name_ + ": no matching \\if");
            return;
        }
        conditional_stack::level &level = conditions.top();
        const bool was_running = conditional_stack::runs(level.now);
        const bool else_seen = level.now == state::else_taken || level.now == state::else_skipped;
        if (name_ == "endif") {
            skip_args();
            report();
            if (!was_running) owner_.restore(frame_, level.mark);
            conditions.pop();
            return;
        }
        if (else_seen) {
            skip_args();
            report();
            failed(SEVERITY_ERROR, "\\" + name_ + ": after \\else");
            return;
        }
        // Leaving a branch: what a branch not taken typed is taken out; a branch that was
        // running leaves its text, and the mark is where the next branch's text begins.
        if (was_running) {
            level.mark = owner_.mark_of(frame_);
        } else {
            owner_.restore(frame_, level.mark);
        }
        if (name_ == "else") {
            skip_args();
            report();
            level.now = level.now == state::not_yet ? state::else_taken : state::else_skipped;
            return;
        }
        // \elif: evaluated only when no branch of this \if has been taken yet.
        if (level.now != state::not_yet) {
            skip_args();
            report();
            level.now = state::done;
            return;
        }
        // The expression is read as in a branch that runs: its variables are looked up.
        level.now = state::taken;
        if (!evaluate()) level.now = state::not_yet;
    }

    // The expression of \if or \elif, read with variables substituted, the command reported
    // before any error about it; an error counts as false.
    bool evaluate() {
        read_args(ARG_NORMAL);
        report();
        std::string expression;
        for (const std::string &arg : args_) {
            if (!expression.empty()) expression += ' ';
            expression += arg;
        }
        const std::optional<bool> value = parse_boolean(expression);
        if (!value) {
            failed(SEVERITY_ERROR, "\\" + name_ + ": \"" + expression +
                                       "\" is not a boolean (true, false, yes, no, on, off, 1 or "
                                       "0); taken as false");
        }
        return value.value_or(false);
    }

    reader &owner_;                  // whose variables and items
    input_frame &frame_;             // the input the command stands in
    command_lexer lexer_;            // reads it
    std::string name_;               // after the backslash
    std::vector<std::string> args_;  // as read
    std::string typed_;              // the command as typed
    std::int64_t start_ = 0;         // offset of its backslash in the line
    std::int64_t end_ = 0;           // one past its last byte in the line
    std::int64_t last_byte_ = 0;     // one past the last byte read so far
    bool from_value_ = false;        // it comes from a variable's value
};

void run_command(reader &owner, input_frame &frame) {
    command_run(owner, frame).run();
}

}  // namespace quillscan::script
