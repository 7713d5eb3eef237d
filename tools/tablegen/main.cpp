// quillscan_tablegen [--rule-set sql|commands] --header PATH --source PATH [--stop-sets PATH]:
// builds the engine's tables from one of the library's rule sets and writes them as a header and
// a source file, and for the SQL rules the fast path's stop sets derived from them, or writes
// nothing and says why.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "rule_definition.h"
#include "rule_sets.h"
#include "stop_sets.h"
#include "tablegen.h"

namespace {

[[noreturn]] void fail(const std::string &message) {
    std::fprintf(stderr, "quillscan_tablegen: %s\n", message.c_str());
    std::exit(EXIT_FAILURE);
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char **argv) {
    std::string header_path;
    std::string source_path;
    std::string stop_sets_path;
    std::string_view rule_set = "sql";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--header") {
            header_path = argv[i + 1];
        } else if (option == "--source") {
            source_path = argv[i + 1];
        } else if (option == "--stop-sets") {
            stop_sets_path = argv[i + 1];
        } else if (option == "--rule-set") {
            rule_set = argv[i + 1];
        } else {
            fail("unknown option " + std::string(option));
        }
    }
    if (argc % 2 == 0 || header_path.empty() || source_path.empty())
        fail(
            "usage: quillscan_tablegen [--rule-set sql|commands] --header PATH --source PATH "
            "[--stop-sets PATH]");

    using namespace quillscan::tablegen;
    table_build build;
    if (rule_set == "sql") {
        build = build_rule_tables(project_rules(), project_subpatterns(), sql_shape);
    } else if (rule_set == "commands") {
        build = build_rule_tables(command_rules(), command_subpatterns(), command_shape);
    } else {
        fail("unknown rule set " + std::string(rule_set) + "; the sets are sql and commands");
    }
    if (!build.tables) fail(build.error);
    // The fast path stands in front of the SQL rules' loop only.
    checked<stop_sets> stops;
    if (!stop_sets_path.empty()) {
        if (rule_set != "sql") fail("--stop-sets is for the sql rule set");
        stops = derive_stop_sets(*build.tables, project_copy_kind);
        if (!stops) fail(stops.error);
    }
    write_file(header_path, emit_tables_header(*build.tables));
    write_file(source_path, emit_tables_source(*build.tables));
    if (!stop_sets_path.empty())
        write_file(stop_sets_path, emit_stop_sets_source(*stops, rule_effects(project_copy_kind)));
    return EXIT_SUCCESS;
}
