// The stack of variable values being scanned above the line: push, pop, select and the
// recursion test. The current source is the top entry, or the line when the stack is empty.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan_shared.h"
#include "scan_fatal.h"

extern "C" void quillscan_push_new_buffer(quill_scan_context *ctx, const char *text,
                                          const char *name) {
    auto *entry = static_cast<expansion_entry *>(cw_malloc(sizeof(expansion_entry)));
    entry->variable_name = name != nullptr ? cw_strdup(name) : nullptr;
    // Making the buffer makes it current; the source below keeps its position, which for a
    // reference is just after it.
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(INT_MAX - 2))
        quillscan::scan::refuse_source_length(static_cast<long long>(length));
    entry->engine_buffer =
        quillscan_prepare_buffer(ctx, text, static_cast<int>(length), &entry->scan_text);
    ctx->current_scan_text = entry->scan_text;
    if (ctx->encoding_is_safe) {
        entry->original_text = nullptr;
        ctx->current_original_text = entry->scan_text;
    } else {
        entry->original_text = cw_strdup(text);
        ctx->current_original_text = entry->original_text;
    }
    entry->next = ctx->expansion_stack;
    ctx->expansion_stack = entry;
}

extern "C" void quillscan_pop_buffer_stack(quill_scan_context *ctx) {
    expansion_entry *entry = ctx->expansion_stack;
    if (entry == nullptr) return;  // a caller error; there is nothing to release
    ctx->expansion_stack = entry->next;
    quill_yy_delete_buffer(entry->engine_buffer, ctx->engine);
    std::free(entry->scan_text);
    std::free(entry->original_text);
    std::free(entry->variable_name);
    std::free(entry);
}

extern "C" void quillscan_select_top_buffer(quill_scan_context *ctx) {
    if (const expansion_entry *top = ctx->expansion_stack) {
        quill_yy_switch_to_buffer(top->engine_buffer, ctx->engine);
        ctx->current_scan_text = top->scan_text;
        ctx->current_original_text =
            top->original_text != nullptr ? top->original_text : top->scan_text;
        return;
    }
    quill_yy_switch_to_buffer(ctx->line_buffer, ctx->engine);
    ctx->current_scan_text = ctx->line_scan_text;
    ctx->current_original_text = ctx->line_text;
}

extern "C" bool quillscan_var_is_current_source(const quill_scan_context *ctx, const char *name) {
    for (const expansion_entry *entry = ctx->expansion_stack; entry != nullptr;
         entry = entry->next) {
        if (entry->variable_name != nullptr && std::strcmp(entry->variable_name, name) == 0)
            return true;
    }
    return false;
}
