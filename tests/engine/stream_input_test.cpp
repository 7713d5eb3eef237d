// Stream buffers over real streams: the first run's own buffer, refills that continue a token,
// growth, the end of a stream, interrupted and failing reads, and corpus scripts read both from
// a stream and from memory.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine_owner.h"
#include "stream_input.h"

namespace quillscan {
namespace {

using testing::engine_owner;
using testing::lex_step;
using testing::owned_stream;
using testing::stream_with;

TEST(StreamFirstRun, MakesItsOwnStreamBufferOverTheGivenStream) {
    owned_stream in = stream_with("select 1;");
    engine_owner owner;
    quill_yyset_in(in.get(), owner.engine());
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "select 1;"}));
    source_buffer *made = owner.current();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->capacity, engine::default_stream_capacity);
    EXPECT_EQ(made->refill, 1);
    EXPECT_EQ(made->owns_bytes, 1);
    EXPECT_EQ(made->in_stream, in.get());
    EXPECT_EQ(quill_yyget_out(owner.engine()), stdout);
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, ""}));
}

// Runs in a child process, so that the test's own standard input is left alone.
[[noreturn]] void scan_standard_input() {
    owned_stream file = stream_with("a; b");
    if (dup2(fileno(file.get()), STDIN_FILENO) < 0) std::_Exit(3);
    engine_owner owner;
    std::vector<lex_step> expected = {{LEX_SEMICOLON, "a;"}, {LEX_END_OF_INPUT, "b"}};
    bool same = owner.scan_to_end() == expected;
    std::_Exit(same && quill_yyget_in(owner.engine()) == stdin ? 0 : 1);
}

TEST(StreamFirstRunDeathTest, ReadsStandardInputWhenNoStreamWasSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(scan_standard_input(), ::testing::ExitedWithCode(0), "");
}

// The last token is matched when the stream reports its end, and the end-of-buffer event that
// follows ends the input without reading: a stream swapped in meanwhile is read only by the
// run after that.
TEST(StreamEndOfFile, LastMatchThenEndOfInputWithoutAnotherRead) {
    owned_stream first = stream_with("select 1;");
    owned_stream second = stream_with("2;");
    engine_owner owner;
    quill_yyset_in(first.get(), owner.engine());
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "select 1;"}));
    EXPECT_EQ(owner.current()->status, BUFFER_EOF_PENDING);

    quill_yyset_in(second.get(), owner.engine());
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, ""}));
    EXPECT_EQ(owner.current()->status, BUFFER_NEW);  // restarted, on the engine's stream
    EXPECT_EQ(owner.current()->in_stream, second.get());
    EXPECT_EQ(std::ftell(second.get()), 0);

    EXPECT_EQ(owner.scan_to_end(),
              (std::vector<lex_step>{{LEX_SEMICOLON, "2;"}, {LEX_END_OF_INPUT, ""}}));
}

// A word written in pieces into a pipe by another thread, read through a buffer too small for
// it: the refills continue the token and it reaches its action whole.
TEST(StreamRefill, WordFromAPipeWrittenInPiecesIsOneToken) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    owned_stream in(fdopen(fds[0], "r"));
    std::thread writer([fd = fds[1]] {
        for (std::string_view piece : {"x :ab", "cdef", "gh", "\n"}) {
            if (write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(fd);
    });
    engine_owner owner;
    quill_yypush_buffer_state(quill_yy_create_buffer(in.get(), 2, owner.engine()), owner.engine());
    std::vector<lex_step> steps = owner.scan_to_end();
    writer.join();
    EXPECT_EQ(steps, (std::vector<lex_step>{{LEX_END_OF_INPUT, "x :abcdefgh\n"}}));
    EXPECT_EQ(owner.looked_up, (std::vector<std::string>{"abcdefgh"}));
}

// A token longer than the storage makes it double as often as needed, and is never cut.
TEST(StreamRefill, TokenLongerThanTheCapacityDoublesTheStorage) {
    struct growth_case {
        int capacity;  // 0: the buffer the first run makes
        int name_length;
        int expected_capacity;
    };
    // The whole token and the byte after it, or the end of file, must fit with room to spare.
    for (const growth_case &c :
         {growth_case{0, 100000, 131072}, growth_case{3, 40, 48}, growth_case{1, 1, 4},
          growth_case{16, 13, 16}, growth_case{16, 14, 32}}) {
        SCOPED_TRACE(::testing::Message()
                     << "capacity " << c.capacity << ", name " << c.name_length);
        std::string name(static_cast<std::size_t>(c.name_length), 'n');
        std::string input = ":" + name + " ;";
        owned_stream in = stream_with(input);
        engine_owner owner;
        if (c.capacity == 0) {
            quill_yyset_in(in.get(), owner.engine());
        } else {
            quill_yypush_buffer_state(quill_yy_create_buffer(in.get(), c.capacity, owner.engine()),
                                      owner.engine());
        }
        EXPECT_EQ(owner.scan_to_end(),
                  (std::vector<lex_step>{{LEX_SEMICOLON, input}, {LEX_END_OF_INPUT, ""}}));
        EXPECT_EQ(owner.looked_up, std::vector<std::string>{name});
        EXPECT_EQ(owner.current()->capacity, c.expected_capacity);
    }
}

// note [32-bit sizes]: the capacity and the storage size (capacity + 2) are signed 32-bit;
// growth must neither wrap nor stall below the largest capacity, and ends there.
TEST(StreamRefill, GrowthStaysWithinThe32BitSizes) {
    constexpr int32_t largest = INT32_MAX - 2;
    struct growth_step {
        int32_t from;
        int32_t to;  // 0: cannot grow
    };
    for (const growth_step &s :
         {growth_step{0, 1}, growth_step{1, 2}, growth_step{16384, 32768},
          growth_step{1 << 29, 1 << 30}, growth_step{1 << 30, (1 << 30) + (1 << 27)},
          growth_step{2000000000, largest}, growth_step{largest - 1, largest},
          growth_step{largest, 0}}) {
        EXPECT_EQ(engine::grown_capacity(s.from), s.to) << "from " << s.from;
    }
}

// An empty copy turned into a stream buffer has no room at all; it grows instead of trying
// to double nothing forever.
TEST(StreamRestart, EmptyOwnedCopyGrowsWhenRestartedOnAStream) {
    owned_stream in = stream_with("abc;");
    engine_owner owner;
    source_buffer *copy = quill_yy_scan_string("", owner.engine());
    quill_yyrestart(in.get(), owner.engine());
    EXPECT_EQ(owner.current(), copy);
    EXPECT_EQ(copy->refill, 1);
    EXPECT_EQ(owner.scan_to_end(),
              (std::vector<lex_step>{{LEX_SEMICOLON, "abc;"}, {LEX_END_OF_INPUT, ""}}));
    EXPECT_GE(copy->capacity, 5);
}

TEST(StreamRestart, MakesA16384ByteBufferWhenNoneIsCurrent) {
    owned_stream in = stream_with("a;");
    engine_owner owner;
    quill_yyrestart(in.get(), owner.engine());
    ASSERT_NE(owner.current(), nullptr);
    EXPECT_EQ(owner.current()->capacity, engine::default_stream_capacity);
    EXPECT_EQ(quill_yyget_in(owner.engine()), in.get());
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "a;"}));
}

// An interactive buffer reads one line per refill, so a statement is seen before the next
// line is typed.
TEST(StreamRefill, InteractiveBufferReadsOneLineAtATime) {
    owned_stream in = stream_with("a;\nb;\n");
    engine_owner owner;
    source_buffer *buffer = quill_yy_create_buffer(in.get(), 64, owner.engine());
    buffer->interactive = 1;
    quill_yypush_buffer_state(buffer, owner.engine());
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "a;"}));
    EXPECT_EQ(owner.engine()->data_count, 3);
    EXPECT_EQ(std::ftell(in.get()), 3);
    EXPECT_EQ(owner.scan_to_end(),
              (std::vector<lex_step>{{LEX_SEMICOLON, "b;"}, {LEX_END_OF_INPUT, ""}}));
}

// Setting the engine's stream redirects the refills of the current buffer, whose own stream
// comes back whenever the buffer is loaded again.
TEST(StreamSetIn, BetweenRunsRedirectsRefillsUntilABufferIsLoaded) {
    owned_stream first = stream_with("a;b");
    owned_stream second = stream_with("c;");
    engine_owner owner;
    source_buffer *buffer = quill_yy_create_buffer(first.get(), 64, owner.engine());
    quill_yypush_buffer_state(buffer, owner.engine());
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "a;"}));

    quill_yyset_in(second.get(), owner.engine());
    EXPECT_EQ(buffer->in_stream, first.get());
    source_buffer *other = quill_yy_scan_string("x", owner.engine());  // switches away ...
    quill_yy_switch_to_buffer(buffer, owner.engine());                 // ... and back
    EXPECT_EQ(quill_yyget_in(owner.engine()), first.get());
    quill_yy_delete_buffer(other, owner.engine());

    quill_yyset_in(second.get(), owner.engine());
    // The word b at the end of the data continues with the c read from the second stream.
    EXPECT_EQ(owner.scan_to_end(),
              (std::vector<lex_step>{{LEX_SEMICOLON, "bc;"}, {LEX_END_OF_INPUT, ""}}));
}

// ---- Interrupted reads ----------------------------------------------------------------------

std::atomic<int> interruptions{0};
static_assert(std::atomic<int>::is_always_lock_free);

void count_interruption(int) {
    interruptions.fetch_add(1);
}

std::string proc_file(pid_t tid, const char *name) {
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/" + name);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// True while the thread sleeps in read(2); the state alone when the syscall file is closed.
bool blocked_in_read(pid_t tid) {
    std::string stat = proc_file(tid, "stat");
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos || stat.compare(paren + 1, 2, " S") != 0) return false;
    std::string syscall = proc_file(tid, "syscall");
    if (syscall.empty()) return true;
    return syscall.rfind(std::to_string(SYS_read) + " ", 0) == 0;
}

template <typename Condition>
bool wait_for(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A signal whose handler is installed without SA_RESTART makes a blocking read fail with
// EINTR. The engine reads again, both when the interrupted read had nothing yet and when it
// had some bytes already (which must not turn the later end of file into a failure).
TEST(StreamInterruptedRead, IsRetriedAndTheInputGoesOn) {
    if (proc_file(static_cast<pid_t>(syscall(SYS_gettid)), "stat").empty())
        GTEST_SKIP() << "no /proc to see where the reader blocks";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    owned_stream in(fdopen(fds[0], "r"));
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = count_interruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    interruptions = 0;

    std::atomic<pid_t> reader_tid{0};
    std::vector<lex_step> steps;
    std::thread reader([&] {
        engine_owner owner;
        quill_yyset_in(in.get(), owner.engine());
        reader_tid = static_cast<pid_t>(syscall(SYS_gettid));
        steps = owner.scan_to_end();
    });
    ASSERT_TRUE(wait_for([&] { return reader_tid != 0; }));
    auto interrupt = [&] {
        int unread = -1;
        bool blocked = wait_for([&] {
            return ioctl(fds[0], FIONREAD, &unread) == 0 && unread == 0 &&
                   blocked_in_read(reader_tid);
        });
        int before = interruptions;
        pthread_kill(reader.native_handle(), SIGUSR1);
        return blocked && wait_for([&] { return interruptions > before; });
    };
    auto send = [&](std::string_view bytes) {
        return write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    };

    EXPECT_TRUE(interrupt());  // nothing read yet
    EXPECT_TRUE(interrupt());
    EXPECT_TRUE(send("select 1"));
    EXPECT_TRUE(interrupt());  // the block read holds 8 bytes and waits for more
    EXPECT_TRUE(send(" ;\nx"));
    close(fds[1]);
    reader.join();
    sigaction(SIGUSR1, &previous, nullptr);

    EXPECT_EQ(interruptions, 3);
    EXPECT_EQ(steps,
              (std::vector<lex_step>{{LEX_SEMICOLON, "select 1 ;"}, {LEX_END_OF_INPUT, "x"}}));
}

// ---- Failures ---------------------------------------------------------------------------------

TEST(StreamDeathTest, ReadFailureEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string directory = ::testing::TempDir();
    struct failing_stream {
        const char *what;
        std::FILE *(*open)(const std::string &directory);
    };
    const failing_stream cases[] = {
        {"a directory", [](const std::string &d) { return std::fopen(d.c_str(), "r"); }},
        {"a closed descriptor",
         [](const std::string &) {
             std::FILE *stream = std::fopen("/dev/null", "r");
             close(fileno(stream));
             return stream;
         }},
    };
    for (const failing_stream &c : cases) {
        EXPECT_EXIT(
            {
                engine_owner owner;
                quill_yyset_in(c.open(directory), owner.engine());
                owner.run();
            },
            ::testing::ExitedWithCode(2), "^input in flex scanner failed\n$")
            << c.what;
    }
}

TEST(StreamDeathTest, CapacityOutsideTheRangeIsRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int capacity : {0, -1, INT_MIN, INT_MAX, INT_MAX - 1}) {
        EXPECT_EXIT(
            {
                engine_owner owner;
                quill_yy_create_buffer(stdin, capacity, owner.engine());
            },
            ::testing::ExitedWithCode(2), "^bad buffer size in yy_create_buffer\\(\\)\n$")
            << capacity;
    }
}

// Restarting a buffer over the caller's memory keeps that memory, which cannot grow.
void overflow_memory_buffer() {
    owned_stream in = stream_with("abcdef");
    char memory[] = {'a', 'b', '\0', '\0'};
    engine_owner owner;
    quill_yy_scan_buffer(memory, sizeof memory, owner.engine());
    quill_yyrestart(in.get(), owner.engine());
    owner.run();
}

TEST(StreamDeathTest, TokenFillingStorageThatIsNotOwnedOverflows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(overflow_memory_buffer(), ::testing::ExitedWithCode(2),
                "^fatal error - scanner input buffer overflow\n$");
}

// ---- A real script from a stream and from memory -----------------------------------------

struct scanned {
    std::vector<lex_step> steps;
    std::vector<std::string> looked_up;
};

void expect_same(const scanned &from_stream, const scanned &from_memory) {
    ASSERT_FALSE(from_memory.steps.empty());
    std::size_t common = std::min(from_stream.steps.size(), from_memory.steps.size());
    for (std::size_t i = 0; i < common; ++i)
        ASSERT_EQ(from_stream.steps[i], from_memory.steps[i]) << "at run " << i;
    EXPECT_EQ(from_stream.steps.size(), from_memory.steps.size());
    EXPECT_EQ(from_stream.looked_up, from_memory.looked_up);
}

scanned scan_from_memory(const std::string &script) {
    engine_owner owner;
    quill_yy_scan_bytes(script.data(), static_cast<int>(script.size()), owner.engine());
    return {owner.scan_to_end(), owner.looked_up};
}

// capacity 0: the buffer that the first run makes.
scanned scan_from_stream(const std::filesystem::path &path, int capacity) {
    owned_stream in(std::fopen(path.c_str(), "rb"));
    if (!in) return {};
    engine_owner owner;
    if (capacity == 0) {
        quill_yyset_in(in.get(), owner.engine());
    } else {
        quill_yypush_buffer_state(quill_yy_create_buffer(in.get(), capacity, owner.engine()),
                                  owner.engine());
    }
    return {owner.scan_to_end(), owner.looked_up};
}

TEST(StreamCorpus, ScriptsYieldTheSameTokensFromAStreamAsFromMemory) {
    const char *corpus = std::getenv("QUILLSCAN_CORPUS_DIR");
    if (corpus == nullptr || !std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
    // Dollar quotes with tags, backslash lines, CRLF lines, quoted identifiers, E'' strings
    // and about 80 variable references between them.
    for (const char *name : {"ledgersmb.sql", "musicbrainz-admin.sql"}) {
        SCOPED_TRACE(name);
        std::filesystem::path path = std::filesystem::path(corpus) / name;
        std::ifstream file(path, std::ios::binary);
        std::string script((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
        ASSERT_FALSE(script.empty());
        scanned from_memory = scan_from_memory(script);
        EXPECT_GT(from_memory.steps.size(), 5000u);  // statements and backslash lines

        // A single byte of room to start with makes refills end at every kind of place in a
        // token.
        for (int capacity : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity);
            expect_same(scan_from_stream(path, capacity), from_memory);
        }
    }
}

}  // namespace
}  // namespace quillscan
