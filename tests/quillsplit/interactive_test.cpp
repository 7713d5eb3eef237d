// On a terminal the tool prompts for each line with what the line continues, and each
// statement is written as soon as it ends. The terminal is a pseudo-terminal whose line
// discipline hands the tool one line per read, as a person typing would.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tool_runner.h"

namespace quillsplit::testing {
namespace {

TEST(Interactive, PromptTellsWhatTheNextLineContinues) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminal here";
    const std::string terminal = ::ptsname(master);

    // Everything is typed ahead; a ^D at the start of a line ends the input.
    const std::string typed =
        "select (1,\n2);\nselect 'a\nb';\n/* c\n*/ select \"d\n\" from $$\n$$\n;\ncopy t from "
        "stdin;\n1\n\\.\n\x04";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

    const std::string out = temp_path("out");
    const std::string err = temp_path("err");
    int status = run_quillsplit_with({}, terminal, out, err);
    ::close(master);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(err),
              "quillsplit=> quillsplit(> "   // select (1,   2);
              "quillsplit=> quillsplit'> "   // select 'a    b';
              "quillsplit=> quillsplit*> "   // /* c         */ select "d
              "quillsplit\"> quillsplit$> "  // " from $$     $$
              "quillsplit-> "                // ;
              "quillsplit=> >> >> "          // copy t from stdin;  1  \.
              "quillsplit=> \n");            // ^D
    EXPECT_EQ(read_file(out),
              "select (1,\n2);\n\nselect 'a\nb';\n\n/* c\n*/ select \"d\n\" from $$\n$$\n;\n\n"
              "copy t from stdin;\n1\n\\.\n\n");
}

}  // namespace
}  // namespace quillsplit::testing
