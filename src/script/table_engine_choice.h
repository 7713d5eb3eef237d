// The script reader on the table engine alone, for tests that compare it with the fast path:
// every input read after the call is lexed without the fast path and without lines copied whole.
#pragma once

#include "quillscan/quillscan_script.h"

namespace quillscan::script {

void use_table_engine(quill_script *script);

}  // namespace quillscan::script
