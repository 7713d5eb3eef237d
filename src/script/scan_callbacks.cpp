// The lookup callback: a variable's value as it stands, as a literal or as an identifier. A
// value that is not valid in the client encoding cannot be quoted safely, so its quoted
// reference is refused with a warning and stays as typed. In a branch not taken nothing is
// looked up at all.
#include "scan_callbacks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "kxsupport/kxsupport.h"
#include "script_reader.h"
#include "value_quoting.h"

namespace quillscan::script {

namespace {

thread_local reader *current_reader = nullptr;  // see warning_scope

char *copy_for_lexer(const std::string &text) {
    auto *copy = static_cast<char *>(cw_malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

char *lookup_thunk(const char *name, substitution_quoting quoting, void *callback_context) {
    auto *frame = static_cast<input_frame *>(callback_context);
    return frame->owner.lookup(*frame, name, quoting);
}

// The library never runs anything: the text goes to the caller's callback, or stays as typed
// (the command lexer warns then).
char *backquote_thunk(const char *command, size_t length, void *callback_context) {
    auto *frame = static_cast<input_frame *>(callback_context);
    const quill_script_options &options = frame->owner.options();
    if (options.run_backquoted == nullptr || !frame->conditions.active()) return nullptr;
    return options.run_backquoted(command, length, options.user);
}

void warning_thunk(const char *format, ...) {
    if (current_reader == nullptr) return;
    char fixed[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(fixed, sizeof fixed, format, args);
    va_end(args);
    std::string message;
    if (length >= 0 && static_cast<size_t>(length) < sizeof fixed) {
        message.assign(fixed, static_cast<size_t>(length));
    } else if (length >= 0) {
        message.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(message.data(), message.size(), format, again);
        message.resize(static_cast<size_t>(length));
    }
    va_end(again);
    current_reader->lexer_warning(std::move(message));
}

}  // namespace

quill_scan_callbacks lexer_callbacks() {
    return {lookup_thunk, warning_thunk, backquote_thunk};
}

warning_scope::warning_scope(reader *owner) : previous_(current_reader) {
    current_reader = owner;
}

warning_scope::~warning_scope() {
    current_reader = previous_;
}

char *reader::lookup(input_frame &frame, const char *name, substitution_quoting quoting) {
    if (!frame.conditions.active()) return nullptr;
    const std::string *value = variables.find(name);
    if (value == nullptr) {
        // The caller's own variables come as it wrote them, quoted forms included.
        if (options_.lookup_variable == nullptr) return nullptr;
        return options_.lookup_variable(name, quoting, options_.user);
    }
    std::optional<std::string> text;
    switch (quoting) {
        case SUBST_AS_IS:
            return copy_for_lexer(*value);
        case SUBST_AS_LITERAL: {
            // The byte the substitute will follow: the last one of the scan's output.
            const KXExpBuffer output = frame.ctx->output;
            const char previous =
                output != nullptr && output->len > 0 ? output->data[output->len - 1] : '\0';
            text = quote_literal(*value, frame.ctx->encoding, previous);
            break;
        }
        case SUBST_AS_IDENTIFIER:
            text = quote_identifier(*value, frame.ctx->encoding);
            break;
    }
    if (!text) {
        const char *encoding = cw_encoding_name(frame.ctx->encoding);
        const bool literal = quoting == SUBST_AS_LITERAL;
        diagnostic(frame, SEVERITY_WARNING,
                   std::string("value of variable \"") + name + "\" is not valid " +
                       (encoding != nullptr ? encoding : "text") + (literal ? "; :'" : "; :\"") +
                       name + (literal ? "' left as typed" : "\" left as typed"));
        return nullptr;
    }
    return copy_for_lexer(*text);
}

}  // namespace quillscan::script
