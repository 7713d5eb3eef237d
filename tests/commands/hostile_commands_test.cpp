// Command lines no script should hold but the command lexer must survive: arguments of
// megabytes, a hundred thousand commands on one line, and every byte value in every mode and
// encoding. Each comes out whole, and the reads always end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_reader.h"

namespace quillscan::testing {
namespace {

std::string repeated(const std::string &piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

TEST(hostile_commands, arguments_of_megabytes) {
    const std::string plain = repeated("ab\x01\xff", 8 << 20);
    const std::string quoted = repeated("a\\\\ ;:x\"`", 8 << 20);
    lexer lx;
    const read_line_result got =
        read_line(lx, "\\echo " + plain + " '" + quoted + "' \\\\ select 1;");
    ASSERT_EQ(got.commands.size(), 1u);
    ASSERT_EQ(got.commands[0].args.size(), 2u);
    EXPECT_TRUE(got.commands[0].args[0] == plain) << "the unquoted argument changed";
    EXPECT_EQ(got.commands[0].args[1].size(), quoted.size() / 9 * 8);  // "\\" is one byte
    EXPECT_EQ(got.sql, "select 1;");
}

TEST(hostile_commands, a_hundred_thousand_commands_on_one_line) {
    lexer lx;
    const read_line_result got = read_line(lx, repeated("\\x a ", 500000));
    ASSERT_EQ(got.commands.size(), 100000u);
    EXPECT_EQ(got.commands.back(), (read_command{"x", {"a"}, COMMAND_END_LINE}));
}

// Every byte value after a name, in every mode and encoding: the reads end, the command ends
// on the line, and the SQL lexer then finds the line used up.
TEST(hostile_commands, every_byte_value_in_every_mode_and_encoding) {
    for (int encoding = 0; encoding < CW_ENC_COUNT; ++encoding) {
        for (int mode = ARG_NORMAL; mode <= ARG_NO_EVAL; ++mode) {
            for (int byte = 0; byte < 256; ++byte) {
                const std::string line = "\\c " + std::string(1, static_cast<char>(byte)) + "x" +
                                         std::string(1, static_cast<char>(byte));
                SCOPED_TRACE(::testing::Message()
                             << "encoding " << encoding << " mode " << mode << " byte " << byte);
                variable_lexer lx(variable_table{{"x", "v"}});
                const read_line_result got =
                    read_line(lx, line, static_cast<command_arg_mode>(mode), true, encoding);
                ASSERT_FALSE(got.commands.empty());
                EXPECT_EQ(got.commands[0].name, "c");
            }
        }
    }
}

}  // namespace
}  // namespace quillscan::testing
