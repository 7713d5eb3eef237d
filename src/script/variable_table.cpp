// Variable names: the bytes a reference such as :name can hold, so that every variable the
// script or the command line sets can also be used.
#include "variable_table.h"

namespace quillscan::script {

bool is_valid_variable_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        bool ok = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                  (byte >= '0' && byte <= '9') || byte == '_' || byte >= 0x80;
        if (!ok) return false;
    }
    return true;
}

}  // namespace quillscan::script
