// The item loop. Each call of next runs steps until an item is ready: a step reads one line,
// scans once, or reads one row of data, so items come out in the order of the script and no
// more than a line ahead of it. Per line: a line feed joins it to a statement in progress, the
// line is set up with the settings in force, and scanning goes on until the line is used up.
// Lines inside a body, a literal or a comment that hold nothing to stop the lexer go into the
// statement whole, all those read in one step (note [lines copied whole]).
#include "script_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "command_run.h"
#include "copy_data.h"
#include "engine_storage.h"
#include "include_files.h"
#include "lexing_settings.h"
#include "scan_callbacks.h"
#include "statement_gaps.h"
#include "whole_lines.h"

namespace quillscan::script {

namespace {

bool inside_quoted_construct(continuation_kind kind) {
    return kind == CONT_COMMENT || kind == CONT_SINGLE_QUOTE || kind == CONT_DOUBLE_QUOTE ||
           kind == CONT_DOLLAR_QUOTE;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool all_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_blank);
}

// False when the statement's first byte is a letter that begins none of SET, RESET and COPY,
// as with nearly every statement: neither a setting nor data can follow it then. A gap or a
// quote first is left to the readers of those statements.
bool may_set_or_copy(std::string_view statement) {
    if (statement.empty()) return false;
    const auto c = static_cast<unsigned char>(statement[0] | 0x20);
    return c < 'a' || c > 'z' || c == 's' || c == 'r' || c == 'c';
}

}  // namespace

input_frame::input_frame(reader &owner_, std::string display_name, std::string identity_,
                         quill_script_source source, int depth_, std::string_view in_place)
    : owner(owner_),
      file(std::make_shared<const std::string>(std::move(display_name))),
      identity(std::move(identity_)),
      depth(depth_),
      lines(source.read != nullptr ? line_source(source, owner_.encoding() == CW_ENC_UTF8)
                                   : line_source(in_place, owner_.encoding() == CW_ENC_UTF8)),
      ctx(quill_scan_create(&owner_.callbacks())),
      query(createKXExpBuffer()),
      previous(createKXExpBuffer()),
      line_encoding(owner_.encoding()) {
    quill_scan_set_passthrough(ctx, this);
    quill_scan_set_options(ctx, owner_.scan_options());
    if (owner_.table_engine()) engine::use_fast_path(ctx->engine, false);
}

input_frame::~input_frame() {
    quill_scan_destroy(ctx);
    destroyKXExpBuffer(query);
    destroyKXExpBuffer(previous);
}

reader::reader(const quill_script_options &options)
    : options_(options),
      callbacks_(lexer_callbacks()),
      encoding_(options.encoding),
      standard_strings_(options.standard_strings) {
    // Without the caller's callback the command lexer keeps backquoted text and warns itself.
    if (options.run_backquoted == nullptr) callbacks_.run_backquoted = nullptr;
}

unsigned reader::scan_options() const {
    unsigned bits = 0;
    if (options_.sql_bodies) bits |= QUILL_SCAN_SQL_BODIES;
    if (options_.keep_line_comments) bits |= QUILL_SCAN_KEEP_LINE_COMMENTS;
    return bits;
}

reader::~reader() {
    close_everything();
}

void reader::add_input(std::string display_name, std::string identity, quill_script_source source,
                       std::string_view in_place) {
    if (stopped_) {
        if (source.close != nullptr) source.close(source.handle);
        return;
    }
    waiting_.push_back({std::move(display_name), std::move(identity), source, in_place});
}

bool reader::next(script_item &item) {
    warning_scope warnings(this);
    read_waits_ = false;
    while (ready_.empty()) {
        if (stopped_) {
            close_everything();
            return false;
        }
        if (frames_.empty()) {
            if (waiting_.empty()) return false;
            waiting_input input = std::move(waiting_.front());
            waiting_.pop_front();
            frames_.push_back(std::make_unique<input_frame>(*this, std::move(input.display_name),
                                                            std::move(input.identity), input.source,
                                                            0, input.in_place));
            continue;
        }
        warning_frame_ = frames_.back().get();
        step(*frames_.back());
        warning_frame_ = nullptr;
        // A step that waits for bytes changed nothing: the next call takes it again.
        if (read_waits_) return false;
    }
    const owned_item &current = ready_.hand_out();
    arg_pointers_.clear();
    arg_lengths_.clear();
    for (const std::string &arg : current.args) {
        arg_pointers_.push_back(arg.c_str());
        arg_lengths_.push_back(arg.size());
    }
    item = script_item{};
    item.kind = current.kind;
    item.file = current.file->c_str();
    item.first_line = current.first_line;
    item.last_line = current.last_line;
    item.start = current.start;
    item.end = current.end;
    const std::string_view text = current.text_view();  // NUL-terminated either way
    item.text = text.data();
    item.length = text.size();
    item.terminated = current.terminated;
    item.sent_by = current.by_semicolon      ? ";"
                   : current.sent_by.empty() ? nullptr
                                             : current.sent_by.c_str();
    item.open = current.open;
    item.data_follows = current.data_follows;
    item.name = current.kind == ITEM_COMMAND ? current.name.c_str() : nullptr;
    item.name_length = current.name.size();
    item.arg_count = current.args.size();
    item.args = arg_pointers_.data();
    item.arg_lengths = arg_lengths_.data();
    item.severity = current.severity;
    item.inside_if = current.inside_if;
    item.depth = current.depth;
    item.open_line = current.open_line;
    item.encoding = current.encoding;
    return true;
}

void owned_item::recycle() {
    kind = ITEM_STATEMENT;
    first_line = last_line = 0;
    start = end = 0;
    text.clear();
    lent = {};
    terminated = false;
    sent_by.clear();
    by_semicolon = false;
    open = CONT_NONE;
    data_follows = false;
    name.clear();
    args.clear();
    severity = SEVERITY_WARNING;
    inside_if = false;
    depth = 0;
    open_line = 0;
    encoding = CW_ENC_UTF8;
    // The text of a huge statement is not kept: memory stays at what the input needs now.
    constexpr std::size_t kept_capacity = 64 * 1024;
    if (text.capacity() > kept_capacity) std::string().swap(text);
}

owned_item &reader::push_item(input_frame &frame, script_item_kind kind) {
    owned_item &item = ready_.push();
    item.kind = kind;
    if (item.file != frame.file) item.file = frame.file;
    item.depth = frame.depth;
    item.first_line = item.last_line = frame.line_number;
    // A setting taken up on this line applies from the next one: items of this line keep
    // the encoding the line was lexed in.
    item.encoding = frame.line_encoding;
    return item;
}

void reader::diagnostic(input_frame &frame, script_severity severity, std::string message) {
    owned_item &item = push_item(frame, ITEM_DIAGNOSTIC);
    item.severity = severity;
    item.text = std::move(message);
    item.start = frame.line_start;
    item.end = frame.line_start + static_cast<std::int64_t>(frame.line.size());
}

void reader::lexer_warning(std::string message) {
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (warning_frame_ != nullptr)
        diagnostic(*warning_frame_, SEVERITY_WARNING, std::move(message));
}

void reader::command_failed() {
    // A terminal running a script stops at a failed command when the script asked it to.
    const std::string *value = variables.find("ON_ERROR_STOP");
    if (value != nullptr && parse_boolean(*value).value_or(false)) stop();
}

// The frames are closed by next, once the step that stopped has returned.
void reader::stop() {
    stopped_ = true;
}

void reader::close_everything() {
    while (!frames_.empty()) frames_.pop_back();
    for (waiting_input &input : waiting_) {
        if (input.source.close != nullptr) input.source.close(input.source.handle);
    }
    waiting_.clear();
}

continuation_kind reader::continuation(bool *skipping) const {
    if (frames_.empty()) {
        if (skipping != nullptr) *skipping = false;
        return CONT_NONE;
    }
    const input_frame &frame = *frames_.back();
    if (skipping != nullptr) *skipping = !frame.conditions.active();
    return frame.continues;
}

bool reader::reading_data() const {
    return !frames_.empty() && frames_.back()->in_data;
}

std::int64_t reader::line_offset(const input_frame &frame) const {
    if (!frame.line_set) return static_cast<std::int64_t>(frame.line.size());
    return quill_scan_line_offset(frame.ctx);
}

buffer_mark reader::mark_of(const input_frame &frame) const {
    return {frame.query->len,      frame.ctx->paren_level, frame.place.first_line,
            frame.place.last_line, frame.place.start,      frame.place.end};
}

void reader::restore(input_frame &frame, const buffer_mark &mark) {
    if (mark.length < frame.query->len) {
        frame.query->len = mark.length;
        frame.query->data[mark.length] = '\0';
    }
    frame.ctx->paren_level = mark.paren_level;
    frame.place = {mark.first_line, mark.last_line, mark.start, mark.end};
    frame.line_base = std::min(frame.line_base, frame.query->len);
}

void reader::clear_buffer(input_frame &frame) {
    resetKXExpBuffer(frame.query);
    frame.place = {};
    frame.line_base = 0;
}

// ---- Steps ---------------------------------------------------------------------------------

void reader::step(input_frame &frame) {
    if (frame.in_data) {
        read_data_line(frame);
        return;
    }
    if (!frame.line_set) {
        if (!set_up_next_line(frame)) {
            if (!read_waits_) input_ended(frame);
            return;
        }
        if (!frame.line_set) return;  // the line went into the statement whole
    }
    scan_once(frame);
}

// note [lines copied whole]: most lines of a function body, a long literal or a comment hold
// nothing that ends it or stops the lexer there; such a line is appended to the statement as one
// scan would copy it, without setting it up (whole_lines.h). The lexer decides; a line it turns
// down is set up and scanned as any other. Such a line ends inside the construct the last one
// ended in, at the same parenthesis depth, so its end notes nothing new (note_line_end).
//
// Reads the next line into frame (scanned already when it went into the statement whole, and
// then not set up); false at the end of the input (or a read error, reported),
// or with read_waits_ set when the source has nothing yet.
bool reader::set_up_next_line(input_frame &frame) {
    // note [lines copied whole]
    bool may_copy = inside_quoted_construct(frame.continues) && frame.place.first_line != 0;
    if (may_copy) {
        const copied taken = take_copied_lines(frame);
        if (taken == copied::lines) return true;
        // The next line was there to look at and the lexer turned it down.
        may_copy = taken == copied::no_whole_line;
    }
    std::string_view line;
    switch (frame.lines.next(line)) {
        case line_source::status::line:
            break;
        case line_source::status::end:
            return false;
        case line_source::status::waiting:
            read_waits_ = true;
            return false;
        case line_source::status::read_error:
            frame.line_number = frame.lines.line_number() + 1;
            frame.line = {};
            diagnostic(frame, SEVERITY_INCOMPLETE,
                       "cannot read " + *frame.file + ": " + frame.lines.error());
            return false;
        case line_source::status::too_long:
            frame.line_number = frame.lines.line_number() + 1;
            frame.line = {};
            diagnostic(frame, SEVERITY_INCOMPLETE,
                       "line is longer than 2 GiB; the lexer cannot take it");
            return false;
    }
    frame.line = line;
    frame.line_number = frame.lines.line_number();
    frame.line_start = frame.lines.line_start();
    frame.line_base = frame.query->len;
    frame.line_had_command = false;
    if (frame.query->len != 0) appendKXExpBufferChar(frame.query, '\n');
    frame.line_encoding = encoding_;
    // A line not read whole before, cut by the end of a block (note [lines copied whole]).
    continuation_kind cont = CONT_NONE;
    if (may_copy && quill_scan_append_whole_line(frame.ctx, frame.query, line.data(),
                                                 static_cast<int>(line.size()), encoding_,
                                                 standard_strings_, &cont)) {
        // As scan_once and line_done would leave it.
        frame.place.last_line = frame.line_number;
        frame.place.end = frame.line_start + static_cast<std::int64_t>(line.size());
        frame.continues = cont;
        return true;
    }
    quill_scan_setup(frame.ctx, line.data(), static_cast<int>(line.size()), encoding_,
                     standard_strings_);
    frame.line_set = true;
    return true;
}

// The whole lines read that the lexer would copy whole, each with its own scan, taken at once
// and appended as those scans would append them (note [lines copied whole]).
reader::copied reader::take_copied_lines(input_frame &frame) {
    if (!frame.lines.whole_line_read()) return copied::no_whole_line;
    const std::string_view unread = frame.lines.unread();
    const std::size_t limit =
        scan::copyable_length(frame.ctx, frame.query, unread.data(), unread.size(), encoding_);
    if (limit == 0) return copied::none;
    const line_source::line_run run = frame.lines.take_lines_within(limit);
    if (run.count == 0) return copied::none;
    frame.line_base = frame.query->len + run.last_start;
    appendKXExpBufferChar(frame.query, '\n');
    continuation_kind cont = CONT_NONE;
    scan::append_copied_lines(frame.ctx, frame.query, run.text.data(), run.text.size(), encoding_,
                              standard_strings_, &cont);
    frame.line_number = frame.lines.line_number();
    frame.line_start = frame.lines.line_start();
    frame.line = run.text.substr(run.last_start);
    frame.line_had_command = false;
    frame.line_encoding = encoding_;
    if (run.last_filled != 0) {
        frame.place.last_line = run.last_filled;
        frame.place.end = run.filled_end;
    }
    frame.continues = cont;
    return copied::lines;
}

void reader::scan_once(input_frame &frame) {
    const std::size_t before = frame.query->len;
    // Where the scan starts matters only to a statement not yet begun.
    const std::int64_t from = frame.place.first_line == 0 ? line_offset(frame) : 0;
    continuation_kind cont = CONT_NONE;
    const scan_outcome outcome = quill_scan(frame.ctx, frame.query, &cont);
    if (frame.query->len > before) {
        if (frame.place.first_line == 0) {
            const int first = quill_scan_last_start_offset(frame.ctx);
            frame.place.first_line = frame.line_number;
            frame.place.start = frame.line_start + (first >= 0 ? first : from);
        }
        frame.place.last_line = frame.line_number;
        // The backslash that stopped the scan is the command's, not the statement's.
        const bool own_backslash =
            outcome == OUTCOME_BACKSLASH && frame.ctx->expansion_stack == nullptr;
        frame.place.end = frame.line_start + line_offset(frame) - (own_backslash ? 1 : 0);
    }
    switch (outcome) {
        case OUTCOME_SEMICOLON:
            frame.open_kind = CONT_NONE;
            frame.paren_since = 0;
            if (frame.conditions.active()) {
                emit_statement(frame, ";");
            } else {
                // A branch not taken sends nothing: its text is taken out again.
                restore(frame, frame.conditions.innermost().mark);
            }
            return;
        case OUTCOME_BACKSLASH:
            frame.open_kind = CONT_NONE;  // a command begins only in plain SQL
            frame.line_had_command = true;
            run_command(*this, frame);
            return;
        case OUTCOME_INCOMPLETE:
        case OUTCOME_LINE_END:
            line_done(frame, cont);
            return;
    }
}

// A line that holds only backslash commands adds nothing to the statement, not even the line
// feed that joined it.
void reader::take_back_line_feed(input_frame &frame) {
    const std::string_view added(frame.query->data + frame.line_base,
                                 frame.query->len - frame.line_base);
    if (added.empty() || !all_blank(added)) return;
    frame.query->len = frame.line_base;
    frame.query->data[frame.line_base] = '\0';
}

void reader::line_done(input_frame &frame, continuation_kind cont) {
    if (frame.line_had_command) take_back_line_feed(frame);
    quill_scan_finish(frame.ctx);
    frame.line_set = false;
    frame.continues = cont;
    note_line_end(frame, cont);
}

// Keeps track of where the construct open at the end of the input began. Only line ends are
// seen, so a construct that closes and opens again within one line counts from the first of
// the lines that all ended inside that kind of construct.
void reader::note_line_end(input_frame &frame, continuation_kind cont) {
    const continuation_kind kind = inside_quoted_construct(cont) ? cont : CONT_NONE;
    if (kind != frame.open_kind) {
        frame.open_kind = kind;
        frame.open_since = frame.line_number;
    }
    if (frame.ctx->paren_level <= 0) {
        frame.paren_since = 0;
    } else if (frame.paren_since == 0) {
        frame.paren_since = frame.line_number;
    }
}

// ---- Statements ----------------------------------------------------------------------------

// note [lent text]: a statement sent is mostly the only item its step yields; its text then
// stays where it lies, in the buffer that \g resends, which nothing changes before the next
// step, and the step after the one that yields it runs only in the next call, once the caller
// is done with it (every pointer of an item lasts until then). Behind items already queued (a
// lexer warning on its line) it is copied.
void reader::emit_statement(input_frame &frame, std::string_view sent_by) {
    owned_item &item = push_item(frame, ITEM_STATEMENT);
    if (ready_.size() == 1)
        item.lent = std::string_view(frame.query->data, frame.query->len);
    else
        item.text.assign(frame.query->data, frame.query->len);
    item.first_line = frame.place.first_line != 0 ? frame.place.first_line : frame.line_number;
    item.last_line = frame.line_number;
    item.start =
        frame.place.first_line != 0 ? frame.place.start : frame.line_start + line_offset(frame);
    item.end = frame.place.first_line != 0 ? frame.place.end : item.start;
    item.terminated = true;
    // Most statements end at a semicolon: no string is set for it.
    if (sent_by == ";")
        item.by_semicolon = true;
    else
        item.sent_by = sent_by;
    // The buffer sent is the one \g resends, and the other one, emptied, collects the next
    // statement: no copy of the text is kept. Nothing holds on to the buffer between scans (each
    // scan is handed frame.query).
    std::swap(frame.query, frame.previous);
    frame.previous_place = {item.first_line, item.last_line, item.start, item.end};
    frame.has_previous = true;
    clear_buffer(frame);
    after_statement(frame, item);
}

void reader::resend_previous(input_frame &frame, std::string_view sent_by) {
    if (!frame.has_previous) return;
    owned_item &item = push_item(frame, ITEM_STATEMENT);
    item.text.assign(frame.previous->data, frame.previous->len);
    item.first_line = frame.previous_place.first_line;
    item.last_line = frame.previous_place.last_line;
    item.start = frame.previous_place.start;
    item.end = frame.previous_place.end;
    item.terminated = true;
    item.sent_by = sent_by;
    after_statement(frame, item);
}

void reader::send(input_frame &frame, std::string_view command_name) {
    if (frame.query->len == 0) {
        resend_previous(frame, command_name);
    } else {
        emit_statement(frame, command_name);
    }
}

void reader::after_statement(input_frame &frame, const owned_item &statement) {
    const std::string_view text = statement.text_view();
    if (!may_set_or_copy(text)) return;
    // Both readers begin by skipping the gaps before the first word: skipped here once for both
    // (a statement after a comment is turned away by its first letter too).
    const std::string_view head = text.substr(skip_gaps(text, 0));
    if (!may_set_or_copy(head)) return;
    apply_settings(frame, head);
    if (copies_from_stdin(head)) {
        ready_.back().data_follows = true;
        start_data(frame, true);
    }
}

// A terminal takes the server's word for a setting once the statement has run, so the lines
// after it are lexed with the new value.
void reader::apply_settings(input_frame &frame, std::string_view statement) {
    using setting = setting_change::setting;
    const setting_change change = read_setting_change(statement);
    if (change.which == setting::none) return;
    if (change.which == setting::client_encoding || change.which == setting::both) {
        if (change.reset) {
            encoding_ = options_.encoding;
        } else {
            const int id = cw_encoding_id(change.value.c_str());
            if (id < 0) {
                diagnostic(frame, SEVERITY_ERROR,
                           "unknown client encoding \"" + change.value + "\"; the encoding stays " +
                               cw_encoding_name(encoding_));
            } else {
                encoding_ = id;
            }
        }
    }
    if (change.which == setting::standard_strings || change.which == setting::both) {
        if (change.reset) {
            standard_strings_ = options_.standard_strings;
        } else if (change.valid) {
            standard_strings_ = change.on;
        }
    }
}

// ---- COPY data -----------------------------------------------------------------------------

// The rows begin on the next line. A COPY in mid-line leaves the rest of its line, which is
// scanned after the rows, under the same line number.
void reader::start_data(input_frame &frame, bool mid_line) {
    frame.in_data = true;
    frame.data_first_line = frame.line_number + 1;
    if (!mid_line || !frame.line_set) return;
    const std::int64_t rest_at = line_offset(frame);
    std::vector<source_rest> rests = take_rest_of_line(frame.ctx);
    quill_scan_finish(frame.ctx);
    frame.line_set = false;
    bool anything_left = false;
    for (const source_rest &rest : rests) anything_left = anything_left || !rest.real.empty();
    if (!anything_left) return;
    frame.suspended.line = std::move(rests.back().real);
    rests.pop_back();
    frame.suspended.pending = std::move(rests);
    frame.has_suspended = true;
    frame.suspended_start = frame.line_start + rest_at;
    frame.suspended_number = frame.line_number;
}

void reader::read_data_line(input_frame &frame) {
    std::string_view line;
    const line_source::status status = frame.lines.next(line);
    if (status == line_source::status::waiting) {
        read_waits_ = true;
        return;
    }
    if (status == line_source::status::line && !ends_data(line)) {
        frame.line_number = frame.lines.line_number();
        frame.line_start = frame.lines.line_start();
        frame.line = line;
        owned_item &row = push_item(frame, ITEM_DATA_ROW);
        row.text.assign(line.data(), line.size());
        row.start = frame.line_start;
        row.end = frame.line_start + static_cast<std::int64_t>(line.size());
        return;
    }
    frame.in_data = false;
    const bool terminated = status == line_source::status::line;
    if (terminated) {
        frame.line_number = frame.lines.line_number();
        frame.line_start = frame.lines.line_start();
        frame.line = line;
    }
    owned_item &end = push_item(frame, ITEM_DATA_END);
    end.first_line = frame.data_first_line;
    // A block the input ends before any row lies where its first row would have.
    end.last_line = std::max(frame.lines.line_number(), frame.data_first_line);
    end.terminated = terminated;
    if (terminated) {
        end.text.assign(line.data(), line.size());
        end.start = frame.line_start;
        end.end = frame.line_start + static_cast<std::int64_t>(line.size());
    } else {
        end.start = end.end = frame.line_start + static_cast<std::int64_t>(frame.line.size());
    }
    // When the input ended inside the rows, the rest of the COPY's line is still scanned: it
    // is the last text of the input, and nothing is lost.
    if (!frame.has_suspended) return;
    frame.has_suspended = false;
    frame.resumed_line = frame.suspended.line;
    frame.line = frame.resumed_line;
    frame.line_number = frame.suspended_number;
    frame.line_start = frame.suspended_start;
    frame.line_base = frame.query->len;
    frame.line_had_command = false;
    resume_line(frame.ctx, frame.suspended, encoding_, standard_strings_);
    frame.line_set = true;
    frame.line_encoding = encoding_;
}

// ---- The end of an input -------------------------------------------------------------------

void reader::input_ended(input_frame &frame) {
    // Text typed in a branch not taken never joins a statement.
    if (!frame.conditions.empty()) {
        for (const conditional_stack::level &level : frame.conditions.all()) {
            if (!conditional_stack::runs(level.now)) {
                restore(frame, level.mark);
                break;
            }
        }
    }
    // What the next line would continue, asked of the lexer with an empty line: it appends
    // nothing and judges the state as at any end of line.
    continuation_kind cont = CONT_NONE;
    quill_scan_setup(frame.ctx, "", 0, encoding_, standard_strings_);
    quill_scan(frame.ctx, frame.query, &cont);
    quill_scan_finish(frame.ctx);
    const long last_line = frame.lines.line_number();
    if (frame.query->len != 0) {
        owned_item &item = push_item(frame, ITEM_STATEMENT);
        item.text.assign(frame.query->data, frame.query->len);
        item.first_line = frame.place.first_line != 0 ? frame.place.first_line : last_line;
        item.last_line = frame.place.last_line != 0 ? frame.place.last_line : last_line;
        item.start = frame.place.start;
        item.end = frame.place.end;
        item.terminated = false;
        item.open = cont == CONT_NONE ? CONT_STATEMENT : cont;
    }
    owned_item &end = push_item(frame, ITEM_INPUT_END);
    end.first_line = end.last_line = last_line;
    end.start = end.end = frame.line_start + static_cast<std::int64_t>(frame.line.size());
    end.open = cont;
    if (inside_quoted_construct(cont)) {
        end.open_line = frame.open_since;
    } else if (cont == CONT_PARENTHESIS) {
        end.open_line = frame.paren_since;
    }
    end.first_line = end.open_line != 0 ? end.open_line : last_line;
    if (!frame.conditions.empty()) {
        const long if_line = frame.conditions.outermost().if_line;
        end.inside_if = true;
        end.first_line = if_line;
        frame.line_number = last_line;
        diagnostic(frame, SEVERITY_ERROR,
                   "the input ends inside \\if that began at line " + std::to_string(if_line));
        // The diagnostic belongs before the input's end.
        ready_.swap_last_two();
    }
    frames_.pop_back();
}

}  // namespace quillscan::script

namespace quillscan::script {

// ---- Includes ------------------------------------------------------------------------------

// The included file is read at once, with a lexer and buffer of its own, as a new innermost
// frame; the including line goes on after it.
void reader::include(input_frame &frame, const std::string &path, bool relative) {
    const std::string resolved = resolve_include(path, relative, *frame.file);
    if (frame.depth + 1 > QUILL_SCRIPT_MAX_INCLUDE_DEPTH) {
        diagnostic(frame, SEVERITY_INCOMPLETE,
                   "cannot include \"" + resolved + "\": includes nest deeper than " +
                       std::to_string(QUILL_SCRIPT_MAX_INCLUDE_DEPTH) + " files");
        command_failed();
        return;
    }
    quill_script_source source{};
    char *identity = nullptr;
    const quill_script_open_fn open =
        options_.open_include != nullptr ? options_.open_include : open_file_source;
    const int error = open(resolved.c_str(), &source, &identity, options_.user);
    if (error != 0 || source.read == nullptr) {
        std::free(identity);
        diagnostic(frame, SEVERITY_INCOMPLETE,
                   "cannot open \"" + resolved +
                       "\": " + (error != 0 ? std::strerror(error) : "the opener gave no source"));
        command_failed();
        return;
    }
    std::string id = identity != nullptr ? std::string(identity) : resolved;
    std::free(identity);
    for (const std::unique_ptr<input_frame> &open_frame : frames_) {
        if (open_frame->identity != id) continue;
        if (source.close != nullptr) source.close(source.handle);
        diagnostic(frame, SEVERITY_INCOMPLETE,
                   "cannot include \"" + resolved + "\": it is already being read (as " +
                       *open_frame->file + "), which would never end");
        command_failed();
        return;
    }
    frames_.push_back(
        std::make_unique<input_frame>(*this, resolved, std::move(id), source, frame.depth + 1));
}

}  // namespace quillscan::script
