// The lookup callback: a variable's value as it stands, as a literal or as an identifier; a
// value that is not valid in the client encoding cannot be quoted safely, so its quoted
// reference is refused and stays as typed.
#include "variable_lookup.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "kxsupport/kxsupport.h"
#include "value_quoting.h"

namespace quillsplit {

namespace {

// The position report_error names; see warning_position.
thread_local const input_position *current_warning_position = nullptr;

// Nothing in this file frees the copy: it leaves through lookup_variable's return value. The extra
// byte carries the terminator that c_str() supplies.
char *copy_for_lexer(const std::string &text) {
    auto *copy = static_cast<char *>(cw_malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The byte the substitute will follow: the last one of the scan's output.
char previous_byte(const lookup_context &lookup) {
    KXExpBuffer output = lookup.scan->output;
    // The length test keeps the index from reaching -1; with no output yet, '\0' stands in for the
    // missing byte.
    return output != nullptr && output->len > 0 ? output->data[output->len - 1] : '\0';
}

// With a variable v and an encoding named UTF8, the message reads: value of variable "v" is not
// valid UTF8; :'v' left as typed.
void refuse(const lookup_context &lookup, const char *name, substitution_quoting quoting) {
    const char *encoding = cw_encoding_name(lookup.encoding);
    std::string message = "value of variable \"";
    message += name;
    message += "\" is not valid ";
    message += encoding != nullptr ? encoding : "text";
    message += quoting == SUBST_AS_LITERAL ? "; :'" : "; :\"";
    message += name;
    message += quoting == SUBST_AS_LITERAL ? "' left as typed" : "\" left as typed";
    report_at(*lookup.where, message);
}

// Null is returned in two cases: silently for an unknown variable, and after a message from refuse
// for a value that cannot be quoted.
char *lookup_variable(const char *name, substitution_quoting quoting, void *callback_context) {
    const auto &lookup = *static_cast<const lookup_context *>(callback_context);
    const std::string *value = lookup.variables->find(name);
    if (value == nullptr) return nullptr;
    std::optional<std::string> text;
    switch (quoting) {
        case SUBST_AS_IS:
            return copy_for_lexer(*value);
        case SUBST_AS_LITERAL:
            text = quote_literal(*value, lookup.encoding, previous_byte(lookup));
            break;
        case SUBST_AS_IDENTIFIER:
            text = quote_identifier(*value, lookup.encoding);
            break;
    }
    // Tests the optional, not the string: only a quoting function that gave no text leads to a
    // refusal.
    if (!text) {
        refuse(lookup, name, quoting);
        return nullptr;
    }
    return copy_for_lexer(*text);
}

void report_lexer_warning(const char *format, ...) {
    char fixed[512];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so a second pass over the arguments needs a copy taken
    // beforehand.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(fixed, sizeof fixed, format, args);
    va_end(args);
    std::string message;
    // vsnprintf returns the full length without the terminator, so 511 still fits and 512 does
    // not.
    if (length >= 0 && static_cast<size_t>(length) < sizeof fixed) {
        message.assign(fixed, static_cast<size_t>(length));
    } else if (length >= 0) {
        // Makes room for the terminator and trims it off afterwards: a message of 600 bytes is
        // formatted into 601.
        message.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(message.data(), message.size(), format, again);
        message.resize(static_cast<size_t>(length));
    }
    va_end(again);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (current_warning_position != nullptr) {
        report_at(*current_warning_position, message);
    } else {
        report_error(message);
    }
}

constexpr quill_scan_callbacks callbacks = {lookup_variable, report_lexer_warning, nullptr};

}  // namespace

const quill_scan_callbacks &lexer_callbacks() {
    return callbacks;
}

// Only the pointer is kept, so the position must outlive this object, and changes to it show in
// later warnings. Nested objects must end in reverse order on the thread that made them.
warning_position::warning_position(const input_position *where)
    : previous_(current_warning_position) {
    current_warning_position = where;
}

warning_position::~warning_position() {
    current_warning_position = previous_;
}

}  // namespace quillsplit
