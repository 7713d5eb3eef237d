// The C interface of the script reader: options, life cycle, variables, inputs and items.
#include <cerrno>
#include <cstring>
#include <new>

#include "encoding_check.h"
#include "include_files.h"
#include "quillscan/quillscan_script.h"
#include "script_reader.h"
#include "table_engine_choice.h"

struct quill_script {
    quillscan::script::reader reader;  // everything; the C handle only wraps it
};

// Zeroing first leaves the callbacks null: an unknown variable and backquoted text then stay as
// typed, and includes are opened with open_file_source. The encoding and standard_strings chosen
// here are also the values a RESET in the script goes back to.
extern "C" void quill_script_options_init(quill_script_options *options) {
    *options = quill_script_options{};
    options->encoding = CW_ENC_UTF8;
    options->standard_strings = true;
    options->follow_includes = false;
    options->sql_bodies = true;
    options->keep_line_comments = true;
}

extern "C" quill_script *quill_script_create(const quill_script_options *options) {
    quill_script_options defaults;
    quill_script_options_init(&defaults);
    const quill_script_options &chosen = options != nullptr ? *options : defaults;
    return new quill_script{quillscan::script::reader(chosen)};
}

// Destroying the reader closes the inputs still open and those never started, through their close
// callbacks.
extern "C" void quill_script_destroy(quill_script *script) {
    delete script;
}

// A frame reads this choice while it is constructed, so making it before the first
// quill_script_next covers every input.
void quillscan::script::use_table_engine(quill_script *script) {
    script->reader.use_table_engine();
}

extern "C" bool quill_script_set_variable(quill_script *script, const char *name,
                                          const char *value) {
    if (name == nullptr || value == nullptr || !quillscan::script::is_valid_variable_name(name))
        return false;
    script->reader.variables.set(name, value);
    return true;
}

extern "C" void quill_script_unset_variable(quill_script *script, const char *name) {
    if (name != nullptr) script->reader.variables.unset(name);
}

// The result points into the stored string, not a copy, so it must not be used after that variable
// is set or unset. Variables served by the lookup_variable callback are not found here.
extern "C" const char *quill_script_get_variable(const quill_script *script, const char *name) {
    if (name == nullptr) return nullptr;
    const std::string *value = script->reader.variables.find(name);
    return value != nullptr ? value->c_str() : nullptr;
}

// The reader takes over the source and closes it at once if the script has already stopped. The
// name doubles as the identity that include compares to refuse a file already being read.
extern "C" void quill_script_add_input(quill_script *script, const char *file,
                                       quill_script_source source) {
    const std::string name = file != nullptr ? file : "<input>";
    script->reader.add_input(name, name, source);
}

extern "C" void quill_script_add_bytes(quill_script *script, const char *file, const char *bytes,
                                       size_t length) {
    const std::string name = file != nullptr ? file : "<input>";
    // Keeps the view's pointer non-null for empty input; static because the bytes are read in
    // place after this call returns.
    static const char none = '\0';
    script->reader.add_input(name, name, quill_script_source{},
                             std::string_view(bytes != nullptr ? bytes : &none, length));
}

extern "C" bool quill_script_add_file(quill_script *script, const char *path) {
    quill_script_source source{};
    char *identity = nullptr;
    const int error = quillscan::script::open_file_source(path, &source, &identity, nullptr);
    if (error != 0) {
        errno = error;
        return false;
    }
    // The opener's identity is preferred to the path, so an include that reaches this file by
    // another path is still recognised.
    std::string id = identity != nullptr ? identity : path;
    std::free(identity);
    script->reader.add_input(path, std::move(id), source);
    return true;
}

// False means the inputs are used up, the script stopped, or a source has no bytes yet; in the
// last case the next call repeats the step. An item's pointers last until the next call.
extern "C" bool quill_script_next(quill_script *script, script_item *item) {
    return script->reader.next(*item);
}

extern "C" bool quill_script_waiting(const quill_script *script) {
    return script->reader.waiting();
}

extern "C" continuation_kind quill_script_continuation(const quill_script *script, bool *skipping) {
    return script->reader.continuation(skipping);
}

extern "C" bool quill_script_reading_data(const quill_script *script) {
    return script->reader.reading_data();
}

extern "C" bool quill_script_stopped(const quill_script *script) {
    return script->reader.stopped();
}

// After a SET client_encoding this can differ from the encoding of the item just returned, which
// keeps the one its line was lexed in.
extern "C" int quill_script_encoding(const quill_script *script) {
    return script->reader.encoding();
}

extern "C" bool quill_script_text_is_valid(const char *text, size_t length, int encoding) {
    return quillscan::script::is_valid_in_encoding(std::string_view(text, length), encoding);
}
