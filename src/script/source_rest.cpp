// Reading the unread rest of each source through the shared interface.
//
// note [held byte]: the engine ends each token with a NUL written in place and keeps the
// displaced byte in engine->held_byte; so at the engine's position the scan text may hold that
// NUL, and the real byte is held_byte. When a lower buffer becomes current again, the engine
// loads the byte at its position into held_byte, so held_byte is the first unread byte in both
// cases. The bytes after it are the scan text as prepared, up to engine->data_count.
#include "source_rest.h"

#include <cstdlib>

namespace quillscan::script {

namespace {

// The unread bytes of the current source, masked and real.
source_rest read_current_source(quill_scan_context *ctx) {
    source_rest rest;
    const engine_state *engine = ctx->engine;
    const char *scan_text = ctx->current_scan_text;
    const auto offset = static_cast<int32_t>(engine->position - scan_text);
    const int32_t count = engine->data_count - offset;
    if (count <= 0) return rest;

    // The first byte comes from held_byte (note [held byte]); a mask there would stand for the
    // original byte, though the resume point always begins a character and so never holds one.
    char first_scan = engine->held_byte;
    char first_real = first_scan;
    if (!ctx->encoding_is_safe && static_cast<unsigned char>(first_scan) == 0xFF)
        first_real = ctx->current_original_text[offset];
    rest.scan.reserve(static_cast<size_t>(count));
    rest.scan += first_scan;
    rest.scan.append(engine->position + 1, static_cast<size_t>(count - 1));
    rest.real.reserve(static_cast<size_t>(count));
    rest.real += first_real;
    char *unmasked = quillscan_extract_substring(ctx, engine->position + 1, count - 1);
    rest.real.append(unmasked, static_cast<size_t>(count - 1));
    std::free(unmasked);
    return rest;
}

}  // namespace

std::vector<source_rest> take_rest_of_line(quill_scan_context *ctx) {
    std::vector<source_rest> rests;
    for (;;) {
        source_rest rest = read_current_source(ctx);
        const expansion_entry *top = ctx->expansion_stack;
        if (top == nullptr) {
            rests.push_back(std::move(rest));
            return rests;
        }
        if (top->variable_name != nullptr) {
            rest.variable_name = top->variable_name;
            rest.named = true;
        }
        rests.push_back(std::move(rest));
        quillscan_pop_buffer_stack(ctx);
        quillscan_select_top_buffer(ctx);
    }
}

void resume_line(quill_scan_context *ctx, const suspended_line &suspended, int encoding,
                 bool standard_strings) {
    quill_scan_setup(ctx, suspended.line.data(), static_cast<int>(suspended.line.size()), encoding,
                     standard_strings);
    for (auto it = suspended.pending.rbegin(); it != suspended.pending.rend(); ++it) {
        quillscan_push_new_buffer(ctx, it->real.c_str(),
                                  it->named ? it->variable_name.c_str() : nullptr);
    }
}

}  // namespace quillscan::script
