// Instantiates every part of scanner.hpp under C++17, so the header's promise is checked at
// build time and not only by a consumer of the installed package.
#include "quillscan/scanner.hpp"

namespace {

[[maybe_unused]] std::size_t use_every_part() {
    quill::options opts;
    opts.lookup = [](std::string_view name, quill::quoting) -> std::optional<std::string> {
        return std::string(name);
    };
    opts.warning = [](std::string_view) {};
    quill::Scanner scanner(opts);
    scanner.setup("select 1;");
    quill::scan_result r = scanner.scan();
    scanner.reselect_sql_lexer();
    scanner.finish();
    scanner.reset();
    const bool quoted = scanner.in_quote() || scanner.has_line();
    std::string text = scanner.take_query();
    scanner.clear_query();
    static_cast<void>(scanner.context());
    static_cast<void>(scanner.query_buffer());
    std::vector<quill::statement> statements = quill::split("select 1;", opts);
    return text.size() + r.text.size() + statements.size() + (quoted ? 1u : 0u) +
           (statements.front().complete() ? 1u : 0u) +
           static_cast<std::size_t>(quill::encoding_id("UTF8"));
}

}  // namespace
