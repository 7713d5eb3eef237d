// Prompt texts, in the style terminal users know: the name, a mark of the open construct, >.
#include "prompt.h"

namespace quillsplit {

std::string_view prompt_for(continuation_kind continues) {
    switch (continues) {
        case CONT_NONE:
            break;
        case CONT_STATEMENT:
            return "quillsplit-> ";
        case CONT_COMMENT:
            return "quillsplit*> ";
        case CONT_SINGLE_QUOTE:
            return "quillsplit'> ";
        case CONT_DOUBLE_QUOTE:
            return "quillsplit\"> ";
        case CONT_DOLLAR_QUOTE:
            return "quillsplit$> ";
        case CONT_PARENTHESIS:
            return "quillsplit(> ";
    }
    return "quillsplit=> ";
}

std::string_view data_prompt() {
    return ">> ";
}

}  // namespace quillsplit
