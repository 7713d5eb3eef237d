// Variable-heavy input: a reference in most statements, values that refer to further variables
// (scanned again as typed), a self-reference that is refused, quoted and tested references.
#include <cstdlib>
#include <cstring>
#include <string>

#include "cases.h"

namespace quillscan::bench {

namespace {

struct variable {
    const char *name;   // as referred to after the colon
    const char *value;  // the text substituted as is
};

constexpr variable variables[] = {
    {"id", "42"},           {"tab", "public.orders"},
    {"name", "Ann O'Hara"}, {"col", "total amount"},
    {"limit", "100"},       {"flag", "on"},
    {"n1", "(:n2 + 1)"},  // nested three deep
    {"n2", "(:n3 * 2)"},    {"n3", "coalesce(:id, 0)"},
    {"self", "(:self)"},  // refused as recursive, with a warning
};

// What a terminal does: the value as is, or quoted as a literal or identifier (doubling the
// quote character inside).
char *lookup(const char *name, substitution_quoting quoting, void *) {
    for (const variable &v : variables) {
        if (std::strcmp(v.name, name) != 0) continue;
        if (quoting == SUBST_AS_IS) return strdup(v.value);
        char quote = quoting == SUBST_AS_LITERAL ? '\'' : '"';
        std::string quoted(1, quote);
        for (const char *p = v.value; *p != '\0'; ++p) {
            if (*p == quote) quoted.push_back(quote);
            quoted.push_back(*p);
        }
        quoted.push_back(quote);
        return strdup(quoted.c_str());
    }
    return nullptr;
}

void ignore_warning(const char *, ...) {}

constexpr quill_scan_callbacks callbacks = {lookup, ignore_warning, nullptr};

std::string variable_script(int statements) {
    static const char *const shapes[] = {
        "select * from :tab where id = :id;\n",
        "select :n1 as nested, :'name' as who from :tab\n  where flag = :{?flag} limit :limit;\n",
        "insert into :tab (:\"col\", note) values (:id, :'name');\n",
        "update :tab set total = total + :n1 where id = :id and :{?missing};\n",
        "select :self, :unknown, a::int, '::id' from t;\n",
        "select count(*) from t where x = 1;\n",
    };
    std::string text;
    for (int i = 0; i < statements; ++i) text += shapes[i % std::size(shapes)];
    return text;
}

}  // namespace

void register_variable_cases() {
    auto input = std::make_shared<const script>(make_script("variables", variable_script(60000)));
    drive_options options;
    options.callbacks = &callbacks;
    register_lexer_case("variables/references", "lexer", input, options);
    register_baselines("variables/references", input, options);
}

}  // namespace quillscan::bench
