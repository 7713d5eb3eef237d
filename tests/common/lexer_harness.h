// A small caller of the lexer for tests: owns a context, a query buffer and the current line,
// and reports each scan call's outcome with the query buffer's text.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kxsupport/kxsupport.h"
#include "quillscan/quillscan.h"
#include "quillscan/quillscan_shared.h"

namespace quillscan::testing {

inline constexpr quill_scan_callbacks no_callbacks = {nullptr, nullptr, nullptr};

struct scan_step {
    scan_outcome outcome;
    continuation_kind cont;
    std::string text;  // the query buffer after the call
    bool operator==(const scan_step &) const = default;
};

inline const char *outcome_name(scan_outcome o) {
    switch (o) {
        case OUTCOME_SEMICOLON:
            return "SEMICOLON";
        case OUTCOME_BACKSLASH:
            return "BACKSLASH";
        case OUTCOME_INCOMPLETE:
            return "INCOMPLETE";
        case OUTCOME_LINE_END:
            return "LINE_END";
    }
    return "?";
}

inline const char *cont_name(continuation_kind c) {
    switch (c) {
        case CONT_NONE:
            return "NONE";
        case CONT_STATEMENT:
            return "STATEMENT";
        case CONT_COMMENT:
            return "COMMENT";
        case CONT_SINGLE_QUOTE:
            return "SINGLE_QUOTE";
        case CONT_DOUBLE_QUOTE:
            return "DOUBLE_QUOTE";
        case CONT_DOLLAR_QUOTE:
            return "DOLLAR_QUOTE";
        case CONT_PARENTHESIS:
            return "PARENTHESIS";
    }
    return "?";
}

inline std::ostream &operator<<(std::ostream &out, const scan_step &s) {
    return out << "{" << outcome_name(s.outcome) << ", " << cont_name(s.cont) << ", \"" << s.text
               << "\"}";
}

class lexer {
  public:
    explicit lexer(const quill_scan_callbacks *callbacks = &no_callbacks)
        : ctx(quill_scan_create(callbacks)), query(createKXExpBuffer()) {}
    ~lexer() {
        quill_scan_destroy(ctx);
        destroyKXExpBuffer(query);
    }
    lexer(const lexer &) = delete;
    lexer &operator=(const lexer &) = delete;

    // Sets up a line; the lexer keeps its own copy alive until the next setup or finish.
    void setup(std::string_view text, int encoding = CW_ENC_UTF8, bool standard_strings = true) {
        line.assign(text);
        quill_scan_setup(ctx, line.data(), static_cast<int>(line.size()), encoding,
                         standard_strings);
    }

    scan_step scan() {
        continuation_kind cont = static_cast<continuation_kind>(-1);
        scan_outcome outcome = quill_scan(ctx, query, &cont);
        return {outcome, cont, std::string(query->data, query->len)};
    }

    void finish() { quill_scan_finish(ctx); }
    void take() { resetKXExpBuffer(query); }
    std::string text() const { return std::string(query->data, query->len); }

    // Scans a whole line the way a terminal does: after each semicolon the statement is taken
    // and the buffer emptied; a backslash skips the rest of the line (the command lexer's
    // part). Returns every call's step; the line is finished afterwards.
    std::vector<scan_step> scan_line(std::string_view text, int encoding = CW_ENC_UTF8,
                                     bool standard_strings = true) {
        std::vector<scan_step> steps;
        setup(text, encoding, standard_strings);
        for (;;) {
            scan_step step = scan();
            steps.push_back(step);
            if (step.outcome == OUTCOME_SEMICOLON) {
                take();
                continue;
            }
            break;
        }
        finish();
        return steps;
    }

    // Scans lines one after another as a terminal does: each line without its line feed, and
    // a line feed added to the query buffer between lines while it holds text.
    std::vector<scan_step> scan_lines(const std::vector<std::string> &lines,
                                      int encoding = CW_ENC_UTF8, bool standard_strings = true) {
        std::vector<scan_step> steps;
        for (const std::string &text : lines) {
            if (query->len != 0) appendKXExpBufferChar(query, '\n');
            std::vector<scan_step> more = scan_line(text, encoding, standard_strings);
            steps.insert(steps.end(), more.begin(), more.end());
        }
        return steps;
    }

    quill_scan_context *ctx;
    KXExpBuffer query;
    std::string line;
};

}  // namespace quillscan::testing
