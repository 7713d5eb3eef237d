// Finding the next stop byte: the stage that looks at many bytes at a time, kept apart from the
// engine that consumes what it finds. One scanner per instruction set, chosen at run time.
// No AVX2 form: runs between stops are short in SQL, and on the machine measured the first
// 256-bit operations after a pause cost more than they save (chinook.sql ran at half speed).
#pragma once

#include <cstdint>

#include "stop_set.h"

namespace quillscan::fast_path {

enum class scanner : std::uint8_t {
    portable,  // a byte map, one byte at a time: the reference the vector scanners match
    sse2,      // x86-64 baseline: compare and or, for scan sets of a few bytes
    ssse3,     // x86-64: nibble lookups (pshufb) for any exact set, 16 bytes a step
    neon,      // AArch64: nibble lookups (tbl), 16 bytes a step
    wasm,      // WebAssembly SIMD: nibble lookups (i8x16.swizzle), 16 bytes a step
};

// The best scanner this processor runs.
scanner best_scanner();

// The first byte in [from, end) of set's scan set, or end. Reads no byte at or after end, nor
// before floor, the start of the text (a vector scanner tests a short tail with bytes before it).
const char *find_stop(const stop_set &set, const char *from, const char *end, const char *floor,
                      scanner kind);

// The first byte in [from, end) that is first and is followed by second, or end. Reads the byte
// at end too (the end marker), never one after it, nor one before floor, the start of the text.
const char *find_pair(const char *from, const char *end, const char *floor, char first,
                      char second);

// A scanner chosen for one set: where a copied run from from stops. That is find_stop's stop,
// or past it where a stop byte is a copied token of its own before the byte after it (the star
// of a comment's margin; note [copied runs] in the generator), the next stop that is not.
using run_finder = const char *(*)(const stop_set &set, const char *from, const char *end,
                                   const char *floor);

// The run finder for set with the scanner kind, chosen once so that no call tests the set.
run_finder choose_run_finder(const stop_set &set, scanner kind);

// Where a counting run finder stopped: at the run finder's first stop that is not counted as a
// parenthesis, and after the last one that was (from when none was), before which a cut of the
// run never goes back.
struct counted_stop {
    const char *stop;
    const char *after;
};

// A run finder that also passes the stops counted as parentheses (note [copied runs] in the
// generator), counting them in parens as their rules do, never below none: what a run does at
// each of them, found in the block in which the scan found it rather than by a new scan.
using counting_finder = counted_stop (*)(const stop_set &set, const char *from, const char *end,
                                         const char *floor, int &parens);

// The counting run finder for set with the scanner kind.
counting_finder choose_counting_finder(const stop_set &set, scanner kind);

}  // namespace quillscan::fast_path
