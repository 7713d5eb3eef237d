// The buffer stack: push and pop with their resume points and growth, and the two operations
// that leave the stack alone (making a stream buffer, emptying a buffer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_owner.h"

namespace quillscan {
namespace {

using testing::engine_owner;
using testing::lex_step;
using testing::owned_stream;
using testing::stream_with;

// Push A, push B, pop: B is deleted (the leak checker sees it released) and A goes on right
// after its last token.
TEST(BufferStack, PopResumesTheBufferBelowWhereItWasLeft) {
    owned_stream pushed = stream_with("c;d");
    engine_owner owner;
    engine_state *engine = owner.engine();
    source_buffer *a = quill_yy_scan_string("a;b", engine);
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "a;"}));

    source_buffer *b = quill_yy_create_buffer(pushed.get(), 16, engine);
    EXPECT_EQ(owner.current(), a);  // made, not current
    quill_yypush_buffer_state(b, engine);
    EXPECT_EQ(owner.current(), b);
    EXPECT_EQ(engine->stack_top, 1u);
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "c;"}));

    quill_yypop_buffer_state(engine);
    EXPECT_EQ(owner.current(), a);
    EXPECT_EQ(engine->stack_top, 0u);
    EXPECT_EQ(quill_yyget_in(engine), nullptr);  // a's own stream came back with it
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, "b"}));
}

TEST(BufferStack, PushAndPopAtTheEdges) {
    owned_stream in = stream_with("x");
    engine_owner owner;
    engine_state *engine = owner.engine();

    quill_yypop_buffer_state(engine);  // nothing current: nothing happens
    quill_yypush_buffer_state(nullptr, engine);
    EXPECT_EQ(owner.current(), nullptr);

    source_buffer *only = quill_yy_create_buffer(in.get(), 16, engine);
    quill_yypush_buffer_state(only, engine);  // fills the empty slot; the depth stays
    EXPECT_EQ(owner.current(), only);
    EXPECT_EQ(engine->stack_top, 0u);
    quill_yypush_buffer_state(nullptr, engine);
    EXPECT_EQ(owner.current(), only);
    EXPECT_EQ(engine->stack_top, 0u);

    quill_yypop_buffer_state(engine);
    EXPECT_EQ(owner.current(), nullptr);
    EXPECT_EQ(engine->stack_top, 0u);
    quill_yypop_buffer_state(engine);
    EXPECT_EQ(engine->stack_top, 0u);
}

// Ten buffers deep: the stack grows by eight slots whenever the top reaches the last one, and
// the buffers come back newest first. The engine releases what is still stacked.
TEST(BufferStack, DeepStackGrowsByEightAndUnwindsInOrder) {
    std::vector<owned_stream> streams;
    engine_owner owner;
    engine_state *engine = owner.engine();
    for (int i = 0; i < 10; ++i) {
        streams.push_back(stream_with(std::to_string(i) + ";"));
        quill_yypush_buffer_state(quill_yy_create_buffer(streams.back().get(), 8, engine), engine);
    }
    EXPECT_EQ(engine->stack_top, 9u);
    EXPECT_EQ(engine->stack_capacity, 17u);
    std::string order;
    for (int i = 0; i < 7; ++i) {
        order += owner.step().text;
        quill_yypop_buffer_state(engine);
    }
    EXPECT_EQ(order, "9;8;7;6;5;4;3;");
    EXPECT_EQ(engine->stack_top, 2u);
}

// Emptying drops what the buffer holds; a stream buffer then reads on from where its stream
// is. A buffer that is not current is emptied without touching the engine's resume point.
TEST(BufferFlush, DropsBufferedDataAndTheStreamGoesOn) {
    owned_stream in = stream_with("a;bbb;cc;");
    engine_owner owner;
    engine_state *engine = owner.engine();
    source_buffer *stream_buffer = quill_yy_create_buffer(in.get(), 6, engine);
    quill_yypush_buffer_state(stream_buffer, engine);
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "a;"}));  // the refill read "a;bbb"
    quill_yy_flush_buffer(stream_buffer, engine);
    EXPECT_EQ(stream_buffer->status, BUFFER_NEW);
    EXPECT_EQ(owner.scan_to_end(),
              (std::vector<lex_step>{
                  {LEX_SEMICOLON, ";"}, {LEX_SEMICOLON, "cc;"}, {LEX_END_OF_INPUT, ""}}));

    source_buffer *current = quill_yy_scan_string("x;y", engine);
    EXPECT_EQ(owner.step(), (lex_step{LEX_SEMICOLON, "x;"}));
    char *resume = engine->position;
    std::string memory("zz\0\0", 4);
    source_buffer *other = quill_yy_scan_buffer(memory.data(), memory.size(), engine);
    quill_yy_switch_to_buffer(current, engine);
    quill_yy_flush_buffer(other, engine);
    quill_yy_flush_buffer(nullptr, engine);
    EXPECT_EQ(engine->position, resume);
    EXPECT_EQ(memory, std::string("\0\0\0\0", 4));  // also storage it does not own
    EXPECT_EQ(owner.step(), (lex_step{LEX_END_OF_INPUT, "y"}));
    quill_yy_delete_buffer(other, engine);
    quill_yy_delete_buffer(stream_buffer, engine);  // replaced in its slot, so still ours
}

}  // namespace
}  // namespace quillscan
