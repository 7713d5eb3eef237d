// A terminal's side of variable substitution for tests: a table of variables, a lookup that
// records every call, and a report_error that records every warning.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/lexer_harness.h"

namespace quillscan::testing {

struct lookup_call {
    std::string name;
    substitution_quoting quoting;
    bool operator==(const lookup_call &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const lookup_call &c) {
    return out << "{" << c.name << ", " << c.quoting << "}";
}

class variables {
  public:
    // Literal and identifier forms are the value in quotes, which is all the lexer looks at.
    static char *lookup(const char *name, substitution_quoting quoting, void *context) {
        auto *self = static_cast<variables *>(context);
        self->calls.push_back({name, quoting});
        auto it = self->values.find(name);
        if (it == self->values.end()) return nullptr;
        std::string text = it->second;
        if (quoting == SUBST_AS_LITERAL) text = "'" + text + "'";
        if (quoting == SUBST_AS_IDENTIFIER) text = "\"" + text + "\"";
        return strdup_bytes(text);
    }

    static void report_error(const char *format, ...) {
        char message[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        warnings().emplace_back(message);
    }

    static std::vector<std::string> &warnings() {
        static std::vector<std::string> all;
        return all;
    }

    static char *strdup_bytes(const std::string &text) {
        char *copy = static_cast<char *>(std::malloc(text.size() + 1));
        std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    }

    std::map<std::string, std::string> values;
    std::vector<lookup_call> calls;
};

inline constexpr quill_scan_callbacks with_warnings = {variables::lookup, variables::report_error,
                                                       nullptr};
inline constexpr quill_scan_callbacks without_warnings = {variables::lookup, nullptr, nullptr};

using variable_table = std::map<std::string, std::string>;

// A lexer wired to a table of variables.
class variable_lexer : public lexer {
  public:
    explicit variable_lexer(variable_table values,
                            const quill_scan_callbacks *callbacks = &with_warnings)
        : lexer(callbacks) {
        vars.values = std::move(values);
        quill_scan_set_passthrough(ctx, &vars);
        variables::warnings().clear();
    }
    variables vars;
};

}  // namespace quillscan::testing
