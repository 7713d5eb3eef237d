// One statement that grows from 1 000 to 100 000 lines, to show that the cost per byte does not
// grow with the statement: a function body in a dollar quote, and a long INSERT ... VALUES list.
// Beside it, sqlite3_complete called as a shell calls it: on the whole text after every line.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "cases.h"

namespace quillscan::bench {

namespace {

std::string function_body(int lines) {
    static const char *const body[] = {
        "    total := total + coalesce(r.amount, 0); -- running sum; not the end\n",
        "    raise notice 'row %: it''s done; next', r.id;\n",
        "    perform log_event($$inner; quoted$$, E'tab\\there', \"Mixed;Case\");\n",
        "    if r.kind = 'x' then exit; end if; /* a /* nested */ note */\n",
    };
    std::string text = "create function grow() returns int language plsql as $body$\n";
    for (int i = 0; i < lines - 2; ++i) text += body[i % std::size(body)];
    text += "$body$;\n";
    return text;
}

std::string values_list(int lines) {
    std::string text = "insert into t (id, name, price, tags) values\n";
    for (int i = 0; i < lines - 2; ++i) {
        text += "  (" + std::to_string(i) + ", 'name ''" + std::to_string(i % 97) + "''', " +
                std::to_string(i % 1000) + ".25, '{a,b}'),\n";
    }
    text += "  (0, 'last', 0.0, '{}');\n";
    return text;
}

// A shell without a lexer asks after every line whether the text so far is complete.
int complete_after_every_line(const script &s) {
    std::string text;
    int complete = 0;
    for (std::string_view line : s.lines) {
        text.append(line);
        text.push_back('\n');
        complete += sqlite3_complete(text.c_str());
    }
    return complete;
}

void register_growing(const std::string &shape, std::string (*make)(int)) {
    for (int lines : {1000, 10000, 100000}) {
        std::string group = "growth/" + shape + "/" + std::to_string(lines);
        auto input = std::make_shared<const script>(make_script(group, make(lines)));
        register_lexer_case(group, "lexer", input);
        register_baselines(group, input);
        if (lines > 10000) continue;  // quadratic: 100 000 lines would take minutes
        benchmark::RegisterBenchmark(
            (group + "/sqlite3_complete_each_line").c_str(),
            [input](benchmark::State &state) {
                for (auto _ : state) benchmark::DoNotOptimize(complete_after_every_line(*input));
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                        static_cast<int64_t>(input->bytes.size()));
            })
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

void register_growth_cases() {
    register_growing("dollar_body", function_body);
    register_growing("values_list", values_list);
}

}  // namespace quillscan::bench
