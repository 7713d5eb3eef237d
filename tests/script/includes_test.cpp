// \i and \ir: files read in place with a lexer of their own, from fixture trees on disk (the
// default opener) and from memory; cycles, depth, missing files, ON_ERROR_STOP, and includes
// left alone unless the caller turns them on.
#include <cstdlib>
#include <string>
#include <vector>

#include "script_case.h"

namespace quillscan::testing {
namespace {

const std::string fixtures = std::string(SCRIPT_FIXTURES) + "/includes/";

// The items of the files given, in order, with the fixture folder left out of every name.
std::vector<std::string> run_files(const std::vector<std::string> &names, bool follow = true) {
    quill_script_options options;
    quill_script_options_init(&options);
    options.follow_includes = follow;
    quill_script *script = quill_script_create(&options);
    quill_script_set_variable(script, "dir", fixtures.c_str());
    for (const std::string &name : names)
        EXPECT_TRUE(quill_script_add_file(script, (fixtures + name).c_str())) << name;
    std::vector<std::string> items;
    script_item item;
    while (quill_script_next(script, &item)) {
        std::string line = describe(item, fixtures + names.front());
        for (size_t at; (at = line.find(fixtures)) != std::string::npos;)
            line.erase(at, fixtures.size());
        items.push_back(line);
    }
    quill_script_destroy(script);
    return items;
}

TEST(Includes, NestedRelativeMissingAndOpenAtTheEndOfAnInclude) {
    EXPECT_EQ(run_files({"main.sql"}),
              (std::vector<std::string>{
                  "stmt 1-1 [0,16) ; |select 'main 1';|",
                  "cmd 2 ir(sub/child.sql)",
                  "sub/child.sql: stmt 1-1 [0,17) ; |select 'child 1';|",
                  // \ir from a subfolder is relative to that subfolder.
                  "sub/child.sql: cmd 2 ir(grandchild.sql)",
                  "sub/grandchild.sql: stmt 1-1 [0,20) ; |select 'grandchild';|",
                  "sub/grandchild.sql: input-end 1 open=0@0 if=0",
                  // A statement left open at the end of an include ends there.
                  "sub/child.sql: open 3-3 [37,56) 1 |select 'child open'|",
                  "sub/child.sql: input-end 3 open=1@0 if=0",
                  "stmt 3-3 [35,51) ; |select 'main 2';|",
                  "cmd 4 ir(missing.sql)",
                  "diag 4 incomplete|cannot open \"missing.sql\": No such file or directory",
                  "stmt 5-5 [68,84) ; |select 'main 3';|",
                  "input-end 5 open=0@0 if=0",
              }));
}

TEST(Includes, ACycleThroughTwoFilesIsAnErrorNotALoop) {
    EXPECT_EQ(run_files({"cycle_a.sql"}),
              (std::vector<std::string>{
                  "stmt 1-1 [0,11) ; |select 'a';|",
                  "cmd 2 ir(sub/../cycle_b.sql)",
                  "sub/../cycle_b.sql: stmt 1-1 [0,11) ; |select 'b';|",
                  "sub/../cycle_b.sql: cmd 2 ir(./cycle_a.sql)",
                  "sub/../cycle_b.sql: diag 2 incomplete|cannot include \"sub/../"
                  "./cycle_a.sql\": it is already being read (as cycle_a.sql), which would "
                  "never end",
                  "sub/../cycle_b.sql: stmt 3-3 [30,47) ; |select 'b after';|",
                  "sub/../cycle_b.sql: input-end 3 open=0@0 if=0",
                  "input-end 2 open=0@0 if=0",
              }));
}

TEST(Includes, IncludeTakesItsPathFromTheWorkingDirectoryOrAsGiven) {
    const std::vector<std::string> items = run_files({"cycle_a.sql"}, false);
    // Not followed: the commands are only reported.
    EXPECT_EQ(items, (std::vector<std::string>{"stmt 1-1 [0,11) ; |select 'a';|",
                                               "cmd 2 ir(sub/../cycle_b.sql)",
                                               "input-end 2 open=0@0 if=0"}));
    quill_script_options options;
    quill_script_options_init(&options);
    options.follow_includes = true;
    quill_script *script = quill_script_create(&options);
    quill_script_set_variable(script, "dir", fixtures.c_str());
    quill_script_add_input(script, "s.sql", memory_script("\\i :dir/sub/grandchild.sql\n"));
    std::vector<std::string> seen;
    script_item item;
    while (quill_script_next(script, &item))
        if (item.kind == ITEM_STATEMENT) seen.emplace_back(item.file);
    EXPECT_EQ(seen, std::vector<std::string>{fixtures + "/sub/grandchild.sql"});
    quill_script_destroy(script);
}

// Variables and settings are shared with the includes; the buffer and lexer are not.
TEST(Includes, ShareVariablesAndSettingsButNotTheBuffer) {
    memory_files files;
    files.files["inc.sql"] = "\\set v 2\n\\encoding SJIS\n";
    run_settings s;
    s.files = &files;
    EXPECT_EQ(run_script("select (1\n\\i inc.sql\n) , :v, E'\x95\x5c';\n", s),
              (std::vector<std::string>{"cmd 2 i(inc.sql)", "inc.sql: cmd 1 set(v,2)",
                                        "inc.sql: cmd 2 encoding(SJIS)",
                                        "stmt 1-3 [0,35) ; |select (1\n) , 2, E'\x95\x5c';|"}));
}

TEST(Includes, DepthBeyondTheLimitIsAnError) {
    memory_files files;
    // Every file has a name of its own, so only the depth stops the chain.
    for (int k = 0; k <= QUILL_SCRIPT_MAX_INCLUDE_DEPTH + 1; ++k)
        files.files["d" + std::to_string(k) + ".sql"] = "\\ir d" + std::to_string(k + 1) + ".sql\n";
    run_settings s;
    s.files = &files;
    const std::vector<std::string> items = run_script("\\i d0.sql\n", s);
    int errors = 0;
    for (const std::string &item : items) {
        if (item.find("diag") == std::string::npos) continue;
        ++errors;
        EXPECT_NE(item.find("includes nest deeper than 32 files"), std::string::npos) << item;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(files.opened.size(), static_cast<size_t>(QUILL_SCRIPT_MAX_INCLUDE_DEPTH));
}

TEST(Includes, OnErrorStopEndsTheRunAtAFailedInclude) {
    memory_files files;
    run_settings s;
    s.files = &files;
    EXPECT_EQ(
        run_script("\\i a.sql\nselect 1;\n\\set ON_ERROR_STOP on\n\\i b.sql\nselect 2;\n", s),
        (std::vector<std::string>{
            "cmd 1 i(a.sql)", "diag 1 incomplete|cannot open \"a.sql\": No such file or directory",
            "stmt 2-2 [9,18) ; |select 1;|", "cmd 3 set(ON_ERROR_STOP,on)", "cmd 4 i(b.sql)",
            "diag 4 incomplete|cannot open \"b.sql\": No such file or directory"}));
}

// A library that splits text from elsewhere opens nothing the text names unless told to.
TEST(Includes, NothingIsOpenedUnlessTheCallerTurnsIncludesOn) {
    memory_files files;
    run_settings s;
    s.options = [&](quill_script_options &o) {
        o.open_include = memory_files::open;
        o.user = &files;
    };
    EXPECT_EQ(run_script("\\i /etc/passwd\n\\ir x.sql\n", s),
              (std::vector<std::string>{"cmd 1 i(/etc/passwd)", "cmd 2 ir(x.sql)"}));
    EXPECT_TRUE(files.opened.empty());
}

}  // namespace
}  // namespace quillscan::testing
