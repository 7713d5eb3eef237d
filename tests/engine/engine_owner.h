// What the engine interface tests share: an engine owned by a scan context (whose rules run the
// actions), real streams over given bytes, and a run of the matching loop up to the end of input.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "buffer_state.h"
#include "common/lexer_harness.h"

namespace quillscan::testing {

struct stream_closer {
    void operator()(std::FILE *stream) const { std::fclose(stream); }
};
using owned_stream = std::unique_ptr<std::FILE, stream_closer>;

// A temporary file holding bytes, read from the start.
inline owned_stream stream_with(std::string_view bytes) {
    owned_stream stream(std::tmpfile());
    if (stream && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), stream.get());
    if (stream) std::rewind(stream.get());
    return stream;
}

// What one run of the matching loop returned, and the text its actions copied.
struct lex_step {
    int result;
    std::string text;
    bool operator==(const lex_step &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const lex_step &s) {
    return out << "{" << s.result << ", \"" << s.text << "\"}";
}

// Variable names that lookup_variable was asked for, in order; every variable is unset, so
// each reference is copied as it stands. A name cut in two shows up here as two names.
inline char *record_lookup(const char *name, substitution_quoting, void *names) {
    static_cast<std::vector<std::string> *>(names)->emplace_back(name);
    return nullptr;
}
inline constexpr quill_scan_callbacks recording_callbacks = {record_lookup, nullptr, nullptr};

class engine_owner {
  public:
    engine_owner() : lx(&recording_callbacks) {
        quill_scan_set_passthrough(lx.ctx, &looked_up);
        lx.ctx->output = lx.query;
        lx.ctx->encoding_is_safe = true;  // token text is copied out as it stands
    }

    engine_state *engine() { return lx.ctx->engine; }
    source_buffer *current() { return engine::current_buffer(engine()); }
    int run() { return quill_yylex(nullptr, engine()); }

    // The text copied since the last take, which empties the query buffer as a terminal does.
    std::string take() {
        std::string text = lx.text();
        lx.take();
        return text;
    }

    lex_step step() {
        int result = run();
        return {result, take()};
    }

    // Runs the loop, as a terminal would after each semicolon or backslash, up to the end of
    // the input.
    std::vector<lex_step> scan_to_end() {
        std::vector<lex_step> steps;
        do steps.push_back(step());
        while (steps.back().result != LEX_END_OF_INPUT);
        return steps;
    }

    lexer lx;
    std::vector<std::string> looked_up;
};

}  // namespace quillscan::testing
