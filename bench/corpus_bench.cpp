// Real and generated scripts, each scanned in UTF-8 and again, on the same bytes, in SJIS,
// where every multibyte character is masked at set-up and restored on the way out.
#include "cases.h"
#include "kxsupport/kxsupport.h"

namespace quillscan::bench {

void register_corpus_cases(const std::vector<std::string> &paths) {
    for (const std::string &path : paths) {
        auto input = std::make_shared<const script>(load_script(path));
        std::string group = "corpus/" + input->name;
        register_lexer_case(group, "lexer", input);
        drive_options sjis;
        sjis.encoding = CW_ENC_SJIS;
        register_lexer_case(group, "lexer_sjis", input, sjis);
        register_baselines(group, input);
    }
}

}  // namespace quillscan::bench
