// The rules' side of the engine's hooks, out of line, for callers other than the matching loop
// (which inlines the dispatcher, rule_dispatch.h), and the default of coalesce_echoes.
#include "rule_dispatch.h"
#include "rule_hooks.h"

namespace quillscan {

// Weak, so that a test binary can link its own value (note [coalesced echoes]).
namespace rules {
[[gnu::weak]] extern const bool coalesce_echoes = true;
}

namespace engine {

int run_action(engine_state *engine, int action) {
    echo_run run;
    int result = rules::dispatch(engine, action, run);
    rules::flush(engine, run);
    return result;
}

}  // namespace engine
}  // namespace quillscan
