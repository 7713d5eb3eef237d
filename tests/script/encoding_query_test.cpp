// quill_script_encoding: the client encoding the reader lexes the next line in, after each
// statement or command that changes it, for callers that decode the items' bytes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reader_harness.h"

namespace quillscan::testing {
namespace {

// The encoding's name after each item of a script read with the given initial encoding.
std::vector<std::string> encodings_after_items(const std::string &text, const char *initial) {
    quill_script_options options;
    quill_script_options_init(&options);
    options.encoding = cw_encoding_id(initial);
    quill_script *script = quill_script_create(&options);
    quill_script_add_input(script, "s.sql", memory_script(text));
    std::vector<std::string> names;
    script_item item;
    while (quill_script_next(script, &item))
        if (item.kind != ITEM_INPUT_END)
            names.push_back(cw_encoding_name(quill_script_encoding(script)));
    quill_script_destroy(script);
    return names;
}

TEST(EncodingQuery, FollowsEveryChangeAndItsReset) {
    EXPECT_EQ(encodings_after_items("select 1;\n\\encoding SJIS\nSET client_encoding TO 'LATIN1';\n"
                                    "SET NAMES 'EUC_JP';\nRESET client_encoding;\n",
                                    "UTF8"),
              (std::vector<std::string>{"UTF8", "SJIS", "LATIN1", "EUC_JP", "UTF8"}));
}

TEST(EncodingQuery, AnUnknownNameLeavesItAsItWas) {
    EXPECT_EQ(encodings_after_items("\\encoding KLINGON\nselect 1;\n", "GBK"),
              (std::vector<std::string>{"GBK", "GBK", "GBK"}));  // command, diagnostic, statement
}

}  // namespace
}  // namespace quillscan::testing
