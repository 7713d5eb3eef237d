// Runs inside a comment, a literal or a body that pass stops which are tokens copied whole
// (note [copied runs] in the generator); there they may come back to back (nested openers,
// doubled quotes), so the byte after each is looked at before a scan.
#include "fast_path.h"

namespace quillscan::fast_path {

char *copied_body_run_end(const stop_set &set, run_finder find, int condition, const char *stop,
                          const char *floor, char *end, stop_memory &memory, run_counts counts) {
    // The counts are kept here while the run goes on, and stored once.
    int parens = counts.parens;
    int nesting = counts.nesting;
    for (;;) {
        const auto at = static_cast<unsigned char>(*stop);
        if (set.scan[at] != stops_sometimes) break;
        const char *after = stop + 1;
        // A byte begins pairs before some bytes and is alone before others, never both at
        // once; pairs are looked at first, as they come back to back.
        const std::uint8_t row = set.pair[at];
        if (const std::uint8_t pair =
                row != 0 && after < end ? set.pair_ends[row - 1][static_cast<unsigned char>(*after)]
                                        : 0) {
            if (pair == pair_opening) {
                ++nesting;
            } else if (pair == pair_closing) {
                // The outermost closer leaves the condition.
                if (nesting <= 0) break;
                --nesting;
            }
            ++after;
        } else if (const std::uint8_t counted = set.counted[at]) {
            if (counted == counted_opening)
                ++parens;
            else if (parens > 0)
                --parens;
        } else if (!passes_alone(set, stop, end)) {
            break;
        }
        stop = set.scan[static_cast<unsigned char>(*after)] ? after : find(set, after, end, floor);
    }
    counts.parens = parens;
    counts.nesting = nesting;
    memory = {condition, stop, stop};
    return const_cast<char *>(stop);
}

}  // namespace quillscan::fast_path
