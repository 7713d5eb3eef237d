// When the standard allocator fails: the engine ends the process with its message and status 2,
// the support layer's allocation that never fails ends it with its own message and status 1,
// and each path is reached through the operation a caller really uses.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "context_storage.h"
#include "failing_allocator.h"
#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_engine.h"
#include "quillscan/quillscan_shared.h"

namespace quillscan {
namespace {

using testing::allocation;
using testing::fail_allocation;

// The death tests match their message literally, parentheses included.
std::string literally(const std::string &text) {
    std::string pattern;
    for (char c : text) {
        if (std::string("()[]{}.*+?^$|\\").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

engine_state *new_engine() {
    engine_state *engine = nullptr;
    EXPECT_EQ(quill_yylex_init(&engine), 0);
    return engine;
}

// Two end markers behind the text, in memory that outlives the engine in the dying child.
char *storage(const char *text) {
    std::string *s = new std::string(text);
    s->append(2, '\0');
    return s->data();
}

const quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};

// A stream whose single word does not fit a stream buffer of 4 bytes.
std::FILE *long_word_stream() {
    static char word[] = "abcdefghijklmnopqrstuvwxyz";
    return fmemopen(word, sizeof word - 1, "r");
}

struct failure_case {
    const char *name;
    std::function<void()> arrange;  // runs before the failure is armed
    allocation kind;                // which allocation fails
    int skip;                       // how many of that kind succeed first
    std::function<void()> act;      // must end the process
    int status;
    std::string message;
};

std::ostream &operator<<(std::ostream &out, const failure_case &c) {
    return out << c.name;
}

// What the cases share: one engine, one context, built by arrange in the child.
engine_state *engine = nullptr;
char *memory = nullptr;
quill_scan_context *ctx = nullptr;
KXExpBuffer query = nullptr;

class AllocationFailure : public ::testing::TestWithParam<failure_case> {};

TEST_P(AllocationFailure, EndsTheProcessWithItsMessage) {
    const failure_case &c = GetParam();
    EXPECT_EXIT(
        {
            c.arrange();
            fail_allocation(c.kind, c.skip);
            c.act();
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(c.status), literally(c.message));
}

const std::string engine_stack = "out of dynamic memory in yyensure_buffer_stack()";
const std::string scan_buffer = "out of dynamic memory in yy_scan_buffer()";
const std::string create_buffer = "out of dynamic memory in yy_create_buffer()";

INSTANTIATE_TEST_SUITE_P(
    Engine, AllocationFailure,
    ::testing::Values(
        failure_case{"BufferRecordOverMemory",
                     [] {
                         engine = new_engine();
                         memory = storage("ab");
                     },
                     allocation::malloc, 0, [] { quill_yy_scan_buffer(memory, 4, engine); }, 2,
                     scan_buffer},
        failure_case{"FirstStackArray",
                     [] {
                         engine = new_engine();
                         memory = storage("ab");
                     },
                     allocation::calloc, 0, [] { quill_yy_scan_buffer(memory, 4, engine); }, 2,
                     engine_stack},
        failure_case{"GrowingTheStack",
                     [] {
                         engine = new_engine();
                         quill_yy_scan_buffer(storage("ab"), 4, engine);
                         memory = storage("cd");
                     },
                     allocation::realloc, 0, [] { quill_yy_scan_buffer(memory, 4, engine); }, 2,
                     engine_stack},
        failure_case{"StreamBufferRecord", [] { engine = new_engine(); }, allocation::malloc, 0,
                     [] { quill_yy_create_buffer(stdin, 16, engine); }, 2, create_buffer},
        failure_case{"StreamBufferStorage", [] { engine = new_engine(); }, allocation::malloc, 1,
                     [] { quill_yy_create_buffer(stdin, 16, engine); }, 2, create_buffer},
        failure_case{"FirstRunWithNoBufferCurrent", [] { ctx = quill_scan_create(&no_callbacks); },
                     allocation::malloc, 0, [] { quill_yylex(nullptr, ctx->engine); }, 2,
                     create_buffer},
        failure_case{"CopyOfAByteRange", [] { engine = new_engine(); }, allocation::malloc, 0,
                     [] { quill_yy_scan_bytes("abc", 3, engine); }, 2,
                     "out of dynamic memory in yy_scan_bytes()"},
        failure_case{"GrowingAStreamBufferForALongToken",
                     [] {
                         ctx = quill_scan_create(&no_callbacks);
                         query = createKXExpBuffer();
                         ctx->output = query;
                         quill_yypush_buffer_state(
                             quill_yy_create_buffer(long_word_stream(), 4, ctx->engine),
                             ctx->engine);
                     },
                     allocation::realloc, 0, [] { quill_yylex(nullptr, ctx->engine); }, 2,
                     "fatal error - scanner input buffer overflow"}),
    ::testing::PrintToStringParamName());

// The scan interface reaches the engine's allocations too, and the support layer's.
INSTANTIATE_TEST_SUITE_P(
    ScanInterface, AllocationFailure,
    ::testing::Values(
        failure_case{"EngineOfANewContext", [] {}, allocation::calloc, 1,
                     [] { quill_scan_create(&no_callbacks); }, 1,
                     "quillscan: out of memory for the matching engine"},
        failure_case{"NewContext", [] {}, allocation::calloc, 0,
                     [] { quill_scan_create(&no_callbacks); }, 1,
                     "out of memory (" + std::to_string(sizeof(scan::context_storage)) +
                         " bytes requested)"},
        failure_case{"ScanTextOfALine", [] { ctx = quill_scan_create(&no_callbacks); },
                     allocation::malloc, 0,
                     [] { quill_scan_setup(ctx, "select 1;", 9, CW_ENC_UTF8, true); }, 1,
                     "out of memory (11 bytes requested)"},
        failure_case{"EngineBufferOfALine", [] { ctx = quill_scan_create(&no_callbacks); },
                     allocation::malloc, 1,
                     [] { quill_scan_setup(ctx, "select 1;", 9, CW_ENC_UTF8, true); }, 2,
                     scan_buffer},
        failure_case{"StackArrayOfTheFirstLine", [] { ctx = quill_scan_create(&no_callbacks); },
                     allocation::calloc, 0,
                     [] { quill_scan_setup(ctx, "select 1;", 9, CW_ENC_UTF8, true); }, 2,
                     engine_stack}),
    ::testing::PrintToStringParamName());

// The support layer on its own: each service ends the process with the size it was asked for.
INSTANTIATE_TEST_SUITE_P(
    Support, AllocationFailure,
    ::testing::Values(
        failure_case{"Malloc", [] {}, allocation::malloc, 0, [] { cw_malloc(100); }, 1,
                     "out of memory (100 bytes requested)"},
        failure_case{"ZeroFilled", [] {}, allocation::calloc, 0, [] { cw_malloc0(100); }, 1,
                     "out of memory (100 bytes requested)"},
        failure_case{"Strdup", [] {}, allocation::malloc, 0, [] { cw_strdup("abc"); }, 1,
                     "out of memory (4 bytes requested)"},
        failure_case{"GrowingATextBuffer", [] { query = createKXExpBuffer(); }, allocation::realloc,
                     0, [] { appendBinaryKXExpBuffer(query, std::string(1000, 'x').data(), 1000); },
                     1, "out of memory (1024 bytes requested)"}),
    ::testing::PrintToStringParamName());

// A variable's value is pushed with the support layer's allocation.
char *lookup_one(const char *, substitution_quoting, void *) {
    return cw_strdup("1");
}
void ignore_report(const char *, ...) {}
const quill_scan_callbacks with_lookup = {lookup_one, ignore_report, nullptr};

TEST(AllocationFailureInAScan, ExpandingAVariableEndsTheProcessWithTheSupportMessage) {
    EXPECT_EXIT(
        {
            ctx = quill_scan_create(&with_lookup);
            query = createKXExpBuffer();
            static const char line[] = "select :v;";
            quill_scan_setup(ctx, line, sizeof line - 1, CW_ENC_UTF8, true);
            // The name's copy and the lookup's text succeed; the expansion entry fails.
            fail_allocation(allocation::malloc, 2);
            continuation_kind cont;
            quill_scan(ctx, query, &cont);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        literally("out of memory (" + std::to_string(sizeof(expansion_entry)) +
                  " bytes requested)"));
}

TEST(AllocationFailureInTheEngine, InitReportsItInsteadOfEndingTheProcess) {
    engine_state stand_in{};
    engine_state *fresh = &stand_in;  // init must overwrite it
    errno = 0;
    fail_allocation(allocation::calloc);
    EXPECT_EQ(quill_yylex_init(&fresh), 1);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(fresh, nullptr);
}

}  // namespace
}  // namespace quillscan
