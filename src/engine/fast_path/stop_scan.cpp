// The stop scanners: a byte map for any processor, and vector forms of the same test (simdjson's
// stage-one classification): compare and or against a few bytes, or the two nibble lookups
// whose bitwise and is non-zero exactly for the scan set's bytes.
#include "stop_scan.h"

#include <cstddef>

#if defined(__x86_64__) || defined(_M_X64)
#define QUILLSCAN_X86 1
#include <immintrin.h>
#elif defined(__aarch64__)
#define QUILLSCAN_NEON 1
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#define QUILLSCAN_WASM_SIMD 1
#include <wasm_simd128.h>
#endif

namespace quillscan::fast_path {

namespace {

const char *find_portable(const stop_set &set, const char *from, const char *end) {
    const std::uint8_t *scan = set.scan;
    while (end - from >= 4) {
        if (scan[static_cast<unsigned char>(from[0])]) return from;
        if (scan[static_cast<unsigned char>(from[1])]) return from + 1;
        if (scan[static_cast<unsigned char>(from[2])]) return from + 2;
        if (scan[static_cast<unsigned char>(from[3])]) return from + 3;
        from += 4;
    }
    while (from < end && !scan[static_cast<unsigned char>(*from)]) ++from;
    return from;
}

inline int first_bit(unsigned mask) {
    return __builtin_ctz(mask);
}

// note [short tails]: the last bytes before end, fewer than 16, are tested with the 16 bytes
// that end at end when they all lie in the text (from floor on), dropping the bits of the bytes
// before from; a shorter text goes byte by byte.
inline const char *after_tail(const char *from, const char *end, unsigned block_mask) {
    const unsigned mask = block_mask >> (16 - (end - from));
    return mask != 0 ? from + first_bit(mask) : end;
}

// The steps of the vector scanners, for any test of a block: hits gives the mask of the 16
// bytes at a pointer, one bit a byte of the scan set. One block first, where stops come every
// few bytes; then two a step, for bodies that run to tens of bytes between stops.
template <class Hits>
[[gnu::always_inline]] inline const char *find_in_blocks(const stop_set &set, const char *from,
                                                         const char *end, const char *floor,
                                                         Hits hits) {
    if (end - from >= 16) {
        if (const unsigned mask = hits(from)) return from + first_bit(mask);
        from += 16;
    }
    for (; end - from >= 32; from += 32) {
        const unsigned mask = hits(from) | hits(from + 16) << 16;
        if (mask != 0) return from + first_bit(mask);
    }
    if (end - from >= 16) {
        if (const unsigned mask = hits(from)) return from + first_bit(mask);
        from += 16;
    }
    if (from == end) return end;
    if (end - floor < 16) return find_portable(set, from, end);
    return after_tail(from, end, hits(end - 16));  // note [short tails]
}

// The first stop in [from, end) that is not passed, or end; byte by byte.
[[maybe_unused]] const char *passing_by_map(const stop_set &set, const char *from,
                                            const char *end) {
    for (; from < end; ++from)
        if (set.scan[static_cast<unsigned char>(*from)] && !passes_alone(set, from, end))
            return from;
    return end;
}

// note [stops in a block]: where lone stops are passed (a comment's margin), the stops of a
// block are taken from its mask one after another, so that passing one costs no new look at the
// block. Two blocks a step where 32 bytes are left, as find_in_blocks.
template <class Hits>
[[gnu::always_inline]] inline const char *passing_in_blocks(const stop_set &set, const char *from,
                                                            const char *end, const char *floor,
                                                            Hits hits) {
    for (;;) {
        const char *base = from;
        unsigned mask;
        if (end - from >= 32) {
            mask = hits(from) | hits(from + 16) << 16;
            from += 32;
        } else if (end - from >= 16) {
            mask = hits(from);
            from += 16;
        } else {
            if (from == end) return end;
            if (end - floor < 16) return passing_by_map(set, from, end);
            mask = hits(end - 16) >> (16 - (end - from));  // note [short tails]
            from = end;
        }
        for (; mask != 0; mask &= mask - 1) {
            const char *stop = base + first_bit(mask);
            if (!passes_alone(set, stop, end)) return stop;
        }
    }
}

// The counting run finder's steps byte by byte, for a text shorter than a block.
inline counted_stop counting_by_map(const stop_set &set, const char *from, const char *end,
                                    const char *after, int depth, int &parens) {
    for (; from < end; ++from) {
        const auto at = static_cast<unsigned char>(*from);
        if (!set.scan[at]) continue;
        if (!set.counted[at]) break;
        count_parenthesis(set.counted[at], depth);
        after = from + 1;
    }
    parens = depth;
    return {from, after};
}

// note [counted in a block]: a statement's parentheses come a few bytes apart (a column list,
// a row of values), and a run that passed each with a new scan from the byte after it paid for
// that scan's set-up and first block again; here the stops of a block are taken from its mask
// one after another, as passing_in_blocks takes lone stops. One block first, as find_in_blocks,
// whose first stop mostly ends the run; then two a step.
template <class Hits>
inline counted_stop counting_in_blocks(const stop_set &set, const char *from, const char *end,
                                       const char *floor, int &parens, Hits hits) {
    const char *after = from;
    const char *base = from;
    unsigned mask;
    if (end - from >= 16) {
        mask = hits(from);
        from += 16;
    } else {
        if (end - floor < 16) return counting_by_map(set, from, end, after, parens, parens);
        if (from == end) return {end, after};
        mask = hits(end - 16) >> (16 - (end - from));  // note [short tails]
        from = end;
    }
    if (mask != 0) {
        const char *stop = base + first_bit(mask);
        if (set.counted[static_cast<unsigned char>(*stop)] == 0) return {stop, after};
    }
    int depth = parens;
    for (;;) {
        for (; mask != 0; mask &= mask - 1) {
            const char *stop = base + first_bit(mask);
            const std::uint8_t counted = set.counted[static_cast<unsigned char>(*stop)];
            if (counted == 0) {
                parens = depth;
                return {stop, after};
            }
            count_parenthesis(counted, depth);
            after = stop + 1;
        }
        // Past the first block the text is at least a block long (note [short tails]).
        base = from;
        const std::ptrdiff_t left = end - from;
        if (left >= 32) {
            mask = hits(from) | hits(from + 16) << 16;
            from += 32;
        } else if (left >= 16) {
            mask = hits(from);
            from += 16;
        } else if (left > 0) {
            mask = hits(end - 16) >> (16 - left);
            from = end;
        } else {
            parens = depth;
            return {end, after};
        }
    }
}

#if QUILLSCAN_X86

// Compare and or: few_count is 1 to 4, and the unused places repeat the first byte.
const char *find_sse2_few(const stop_set &set, const char *from, const char *end,
                          const char *floor) {
    const __m128i b0 = _mm_set1_epi8(static_cast<char>(set.few[0]));
    const __m128i b1 = _mm_set1_epi8(static_cast<char>(set.few[1]));
    const __m128i b2 = _mm_set1_epi8(static_cast<char>(set.few[2]));
    const __m128i b3 = _mm_set1_epi8(static_cast<char>(set.few[3]));
    for (;; from += 16) {
        const bool whole = end - from >= 16;
        if (!whole && (from == end || end - floor < 16)) return find_portable(set, from, end);
        const char *at = whole ? from : end - 16;  // note [short tails]
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b0), _mm_cmpeq_epi8(v, b1)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, b2), _mm_cmpeq_epi8(v, b3)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (!whole) return after_tail(from, end, mask);
        if (mask != 0) return from + first_bit(mask);
    }
}

// One byte to find (the quote of a literal, the dollar of a body): a compare per block, the
// cheapest test there is.
struct one_byte_hits {
    __m128i byte;
    explicit one_byte_hits(const stop_set &set)
        : byte(_mm_set1_epi8(static_cast<char>(set.few[0]))) {}
    unsigned operator()(const char *at) const {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, byte)));
    }
};

// Two bytes to find (a comment's star and slash, an escape string's quote and backslash): two
// compares and an or a block.
struct two_byte_hits {
    __m128i first, second;
    explicit two_byte_hits(const stop_set &set)
        : first(_mm_set1_epi8(static_cast<char>(set.few[0]))),
          second(_mm_set1_epi8(static_cast<char>(set.few[1]))) {}
    unsigned operator()(const char *at) const {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(v, second))));
    }
};

const char *find_one(const stop_set &set, const char *from, const char *end, const char *floor) {
    return find_in_blocks(set, from, end, floor, one_byte_hits(set));
}

const char *find_two(const stop_set &set, const char *from, const char *end, const char *floor) {
    return find_in_blocks(set, from, end, floor, two_byte_hits(set));
}

const char *passing_one(const stop_set &set, const char *from, const char *end, const char *floor) {
    return passing_in_blocks(set, from, end, floor, one_byte_hits(set));
}

const char *passing_two(const stop_set &set, const char *from, const char *end, const char *floor) {
    return passing_in_blocks(set, from, end, floor, two_byte_hits(set));
}

// The 16 bytes at at, one bit each: set for a byte of the scan set.
[[gnu::target("ssse3"), gnu::always_inline]] inline unsigned nibble_hits(const char *at,
                                                                         __m128i low,
                                                                         __m128i high) {
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i lo = _mm_shuffle_epi8(low, _mm_and_si128(v, nibble));
    const __m128i hi = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(v, 4), nibble));
    const __m128i miss = _mm_cmpeq_epi8(_mm_and_si128(lo, hi), _mm_setzero_si128());
    return static_cast<unsigned>(_mm_movemask_epi8(miss)) ^ 0xffffu;
}

[[gnu::target("ssse3")]] const char *find_ssse3(const stop_set &set, const char *from,
                                                const char *end, const char *floor) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(set.nibble_low));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(set.nibble_high));
    // One block first, where stops come every few bytes; then two a step, for bodies that run
    // to tens of bytes between stops.
    if (end - from >= 16) {
        if (const unsigned mask = nibble_hits(from, low, high)) return from + first_bit(mask);
        from += 16;
    }
    for (; end - from >= 32; from += 32) {
        const unsigned mask = nibble_hits(from, low, high) | nibble_hits(from + 16, low, high)
                                                                 << 16;
        if (mask != 0) return from + first_bit(mask);
    }
    if (end - from >= 16) {
        if (const unsigned mask = nibble_hits(from, low, high)) return from + first_bit(mask);
        from += 16;
    }
    if (from == end) return end;
    if (end - floor < 16) return find_portable(set, from, end);
    return after_tail(from, end, nibble_hits(end - 16, low, high));  // note [short tails]
}

struct ssse3_nibble_hits {
    __m128i low, high;
    [[gnu::target("ssse3")]] unsigned operator()(const char *at) const {
        return nibble_hits(at, low, high);
    }
};

// flatten: the block steps are inlined here, where the nibble lookups may be used.
[[gnu::target("ssse3"), gnu::flatten]] counted_stop counting_ssse3(const stop_set &set,
                                                                   const char *from,
                                                                   const char *end,
                                                                   const char *floor, int &parens) {
    const ssse3_nibble_hits hits{
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(set.nibble_low)),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(set.nibble_high))};
    return counting_in_blocks(set, from, end, floor, parens, hits);
}

#endif

#if QUILLSCAN_NEON

// The lowest set byte of a comparison result, as an index: the mask narrowed to four bits a
// byte, then the trailing zeros counted.
inline int first_hit(uint8x16_t hits) {
    const uint64_t bits =
        vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(hits), 4)), 0);
    return bits == 0 ? -1 : __builtin_ctzll(bits) >> 2;
}

const char *find_neon(const stop_set &set, const char *from, const char *end, const char *) {
    const uint8x16_t low = vld1q_u8(set.nibble_low);
    const uint8x16_t high = vld1q_u8(set.nibble_high);
    const uint8x16_t nibble = vdupq_n_u8(0x0f);
    while (end - from >= 16) {
        const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t *>(from));
        const uint8x16_t lo = vqtbl1q_u8(low, vandq_u8(v, nibble));
        const uint8x16_t hi = vqtbl1q_u8(high, vshrq_n_u8(v, 4));
        const int at = first_hit(vtstq_u8(lo, hi));
        if (at >= 0) return from + at;
        from += 16;
    }
    return find_portable(set, from, end);
}

#endif

#if QUILLSCAN_WASM_SIMD

// As find_neon: the swizzle of a nibble table takes the index of each byte's nibble (all below
// 16, so no lane reads as zero for being out of range).
struct wasm_nibble_hits {
    v128_t low, high;
    explicit wasm_nibble_hits(const stop_set &set)
        : low(wasm_v128_load(set.nibble_low)), high(wasm_v128_load(set.nibble_high)) {}
    unsigned operator()(const char *at) const {
        const v128_t v = wasm_v128_load(at);
        const v128_t lo = wasm_i8x16_swizzle(low, wasm_v128_and(v, wasm_i8x16_splat(0x0f)));
        const v128_t hi = wasm_i8x16_swizzle(high, wasm_u8x16_shr(v, 4));
        return static_cast<unsigned>(
            wasm_i8x16_bitmask(wasm_i8x16_ne(wasm_v128_and(lo, hi), wasm_i8x16_splat(0))));
    }
};

// One or two bytes to find: compares, as on x86.
struct wasm_one_byte_hits {
    v128_t byte;
    explicit wasm_one_byte_hits(const stop_set &set)
        : byte(wasm_i8x16_splat(static_cast<char>(set.few[0]))) {}
    unsigned operator()(const char *at) const {
        return static_cast<unsigned>(wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(at), byte)));
    }
};

struct wasm_two_byte_hits {
    v128_t first, second;
    explicit wasm_two_byte_hits(const stop_set &set)
        : first(wasm_i8x16_splat(static_cast<char>(set.few[0]))),
          second(wasm_i8x16_splat(static_cast<char>(set.few[1]))) {}
    unsigned operator()(const char *at) const {
        const v128_t v = wasm_v128_load(at);
        return static_cast<unsigned>(
            wasm_i8x16_bitmask(wasm_v128_or(wasm_i8x16_eq(v, first), wasm_i8x16_eq(v, second))));
    }
};

const char *find_wasm_simd(const stop_set &set, const char *from, const char *end,
                           const char *floor) {
    return find_in_blocks(set, from, end, floor, wasm_nibble_hits(set));
}

const char *find_wasm_one(const stop_set &set, const char *from, const char *end,
                          const char *floor) {
    return find_in_blocks(set, from, end, floor, wasm_one_byte_hits(set));
}

const char *find_wasm_two(const stop_set &set, const char *from, const char *end,
                          const char *floor) {
    return find_in_blocks(set, from, end, floor, wasm_two_byte_hits(set));
}

const char *passing_wasm_one(const stop_set &set, const char *from, const char *end,
                             const char *floor) {
    return passing_in_blocks(set, from, end, floor, wasm_one_byte_hits(set));
}

const char *passing_wasm_two(const stop_set &set, const char *from, const char *end,
                             const char *floor) {
    return passing_in_blocks(set, from, end, floor, wasm_two_byte_hits(set));
}

counted_stop counting_wasm_simd(const stop_set &set, const char *from, const char *end,
                                const char *floor, int &parens) {
    return counting_in_blocks(set, from, end, floor, parens, wasm_nibble_hits(set));
}

#endif

const char *find_pair_portable(const char *from, const char *end, char first, char second) {
    for (; from < end; ++from)
        if (from[0] == first && from[1] == second) return from;
    return end;
}

}  // namespace

// Two compares a block, of the bytes at a place and of those one further, so that only the
// places where both bytes match are looked at (a dollar quote's delimiter among dollars). The
// last bytes, fewer than 16, are tested with the block that ends at end when it lies in the text
// (note [short tails]).
const char *find_pair(const char *from, const char *end, const char *floor, char first,
                      char second) {
#if QUILLSCAN_X86
    // Most blocks hold no first byte at all (a body's dollars are rare), and cost one compare.
    const __m128i a = _mm_set1_epi8(first);
    const __m128i b = _mm_set1_epi8(second);
    const auto pairs = [&](const char *at) {
        const __m128i here =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), a);
        if (_mm_movemask_epi8(here) == 0) return 0u;
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 1));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(here, _mm_cmpeq_epi8(next, b))));
    };
#elif QUILLSCAN_NEON
    const uint8x16_t a = vdupq_n_u8(static_cast<uint8_t>(first));
    const uint8x16_t b = vdupq_n_u8(static_cast<uint8_t>(second));
    const auto pairs = [&](const char *at) {
        const uint8x16_t both =
            vandq_u8(vceqq_u8(vld1q_u8(reinterpret_cast<const uint8_t *>(at)), a),
                     vceqq_u8(vld1q_u8(reinterpret_cast<const uint8_t *>(at + 1)), b));
        // One bit a byte, as the other scanners' masks.
        static constexpr uint8_t bits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                             1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x16_t picked = vandq_u8(both, vld1q_u8(bits));
        return static_cast<unsigned>(vaddv_u8(vget_low_u8(picked))) |
               static_cast<unsigned>(vaddv_u8(vget_high_u8(picked))) << 8;
    };
#elif QUILLSCAN_WASM_SIMD
    const v128_t a = wasm_i8x16_splat(first);
    const v128_t b = wasm_i8x16_splat(second);
    const auto pairs = [&](const char *at) {
        return static_cast<unsigned>(wasm_i8x16_bitmask(wasm_v128_and(
            wasm_i8x16_eq(wasm_v128_load(at), a), wasm_i8x16_eq(wasm_v128_load(at + 1), b))));
    };
#else
    (void)floor;
    return find_pair_portable(from, end, first, second);
#endif
#if QUILLSCAN_X86 || QUILLSCAN_NEON || QUILLSCAN_WASM_SIMD
    for (; end - from >= 16; from += 16)
        if (const unsigned mask = pairs(from)) return from + __builtin_ctz(mask);
    if (from == end) return end;
    if (end - floor < 16) return find_pair_portable(from, end, first, second);
    return after_tail(from, end, pairs(end - 16));  // note [short tails]
#endif
}

scanner best_scanner() {
#if QUILLSCAN_X86
    if (__builtin_cpu_supports("ssse3")) return scanner::ssse3;
    return scanner::sse2;
#elif QUILLSCAN_NEON
    return scanner::neon;
#elif QUILLSCAN_WASM_SIMD
    return scanner::wasm;
#else
    return scanner::portable;
#endif
}

const char *find_stop(const stop_set &set, const char *from, const char *end, const char *floor,
                      scanner kind) {
    switch (kind) {
#if QUILLSCAN_X86
        case scanner::ssse3:
            if (set.few_count == 1) return find_one(set, from, end, floor);
            if (set.few_count == 2) return find_two(set, from, end, floor);
            if (set.nibbles_exact) return find_ssse3(set, from, end, floor);
            if (set.few_count > 0) return find_sse2_few(set, from, end, floor);
            break;
        case scanner::sse2:
            if (set.few_count == 1) return find_one(set, from, end, floor);
            if (set.few_count == 2) return find_two(set, from, end, floor);
            if (set.few_count > 0) return find_sse2_few(set, from, end, floor);
            break;
#endif
#if QUILLSCAN_NEON
        case scanner::neon:
            if (set.nibbles_exact) return find_neon(set, from, end, floor);
            break;
#endif
#if QUILLSCAN_WASM_SIMD
        case scanner::wasm:
            if (set.few_count == 1) return find_wasm_one(set, from, end, floor);
            if (set.few_count == 2) return find_wasm_two(set, from, end, floor);
            if (set.nibbles_exact) return find_wasm_simd(set, from, end, floor);
            break;
#endif
        default:
            break;
    }
    return find_portable(set, from, end);
}

namespace {

// The byte map with the scanners' signature.
const char *find_with_map(const stop_set &set, const char *from, const char *end, const char *) {
    return find_portable(set, from, end);
}

template <run_finder find>
const char *passing_lone_stops(const stop_set &set, const char *from, const char *end,
                               const char *floor) {
    const char *stop = find(set, from, end, floor);
    while (passes_alone(set, stop, end)) stop = find(set, stop + 1, end, floor);
    return stop;
}

template <run_finder find>
run_finder with_lone(const stop_set &set) {
    return set.has_lone ? &passing_lone_stops<find> : find;
}

// A run finder's stop where the set counts no parenthesis.
template <run_finder find>
counted_stop counting_none(const stop_set &set, const char *from, const char *end,
                           const char *floor, int &) {
    return {find(set, from, end, floor), from};
}

// Each counted stop passed with a new scan from the byte after it: for the scanners without a
// block form.
template <run_finder find>
counted_stop counting_after(const stop_set &set, const char *from, const char *end,
                            const char *floor, int &parens) {
    const char *after = from;
    for (;;) {
        const char *stop = find(set, after, end, floor);
        const std::uint8_t counted = set.counted[static_cast<unsigned char>(*stop)];
        if (counted == 0) return {stop, after};
        count_parenthesis(counted, parens);
        after = stop + 1;
    }
}

// The counting form of the run finder find, or lone where the set passes lone stops, as
// choose_run_finder chooses them; in_blocks, where there is one, counts in the scanned blocks.
template <run_finder find, run_finder lone>
counting_finder counting(const stop_set &set, counting_finder in_blocks = nullptr) {
    if (!set.has_counted) return set.has_lone ? counting_none<lone> : counting_none<find>;
    if (set.has_lone) return counting_after<lone>;
    return in_blocks != nullptr ? in_blocks : counting_after<find>;
}

}  // namespace

run_finder choose_run_finder(const stop_set &set, scanner kind) {
    switch (kind) {
#if QUILLSCAN_X86
        case scanner::ssse3:
            if (set.few_count == 1) return set.has_lone ? passing_one : find_one;
            if (set.few_count == 2) return set.has_lone ? passing_two : find_two;
            if (set.nibbles_exact) return with_lone<find_ssse3>(set);
            if (set.few_count > 0) return with_lone<find_sse2_few>(set);
            break;
        case scanner::sse2:
            if (set.few_count == 1) return set.has_lone ? passing_one : find_one;
            if (set.few_count == 2) return set.has_lone ? passing_two : find_two;
            if (set.few_count > 0) return with_lone<find_sse2_few>(set);
            break;
#endif
#if QUILLSCAN_NEON
        case scanner::neon:
            if (set.nibbles_exact) return with_lone<find_neon>(set);
            break;
#endif
#if QUILLSCAN_WASM_SIMD
        case scanner::wasm:
            if (set.few_count == 1) return set.has_lone ? passing_wasm_one : find_wasm_one;
            if (set.few_count == 2) return set.has_lone ? passing_wasm_two : find_wasm_two;
            if (set.nibbles_exact) return with_lone<find_wasm_simd>(set);
            break;
#endif
        default:
            break;
    }
    return with_lone<find_with_map>(set);
}

counting_finder choose_counting_finder(const stop_set &set, scanner kind) {
    switch (kind) {
#if QUILLSCAN_X86
        case scanner::ssse3:
            if (set.few_count == 1) return counting<find_one, passing_one>(set);
            if (set.few_count == 2) return counting<find_two, passing_two>(set);
            if (set.nibbles_exact)
                return counting<find_ssse3, passing_lone_stops<find_ssse3>>(set, counting_ssse3);
            if (set.few_count > 0)
                return counting<find_sse2_few, passing_lone_stops<find_sse2_few>>(set);
            break;
        case scanner::sse2:
            if (set.few_count == 1) return counting<find_one, passing_one>(set);
            if (set.few_count == 2) return counting<find_two, passing_two>(set);
            if (set.few_count > 0)
                return counting<find_sse2_few, passing_lone_stops<find_sse2_few>>(set);
            break;
#endif
#if QUILLSCAN_NEON
        case scanner::neon:
            if (set.nibbles_exact) return counting<find_neon, passing_lone_stops<find_neon>>(set);
            break;
#endif
#if QUILLSCAN_WASM_SIMD
        case scanner::wasm:
            if (set.few_count == 1) return counting<find_wasm_one, passing_wasm_one>(set);
            if (set.few_count == 2) return counting<find_wasm_two, passing_wasm_two>(set);
            if (set.nibbles_exact)
                return counting<find_wasm_simd, passing_lone_stops<find_wasm_simd>>(
                    set, counting_wasm_simd);
            break;
#endif
        default:
            break;
    }
    return counting<find_with_map, passing_lone_stops<find_with_map>>(set);
}

}  // namespace quillscan::fast_path
