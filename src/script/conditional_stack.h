// The conditional stack of one input (\if, \elif, \else, \endif) and the terminal's reading of
// a boolean value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillscan::script {

// true/false, yes/no, on/off and any unambiguous prefix of them, case ignored, and 1/0;
// nothing for anything else ("o" alone could be on or off).
std::optional<bool> parse_boolean(std::string_view text);

// What the query buffer held when a branch stopped being taken, so that everything typed in
// the branch can be taken out of it again.
struct buffer_mark {
    std::size_t length = 0;  // bytes of the query buffer
    int paren_level = 0;     // the lexer's open parentheses
    long first_line = 0;     // of the statement being collected; 0 while it is empty
    long last_line = 0;      // last line that added to it
    std::int64_t start = 0;  // its first byte's offset in the file
    std::int64_t end = 0;    // one past its last byte
};

class conditional_stack {
  public:
    enum class state {
        taken,         // in the branch being run
        not_yet,       // not taken, and no branch of this \if was: a later \elif may be
        done,          // not taken: an earlier branch was, or the whole \if lies in one not taken
        else_taken,    // in an \else that is run
        else_skipped,  // in an \else that is not
    };

    struct level {
        state now;         // where the input is in this \if
        long if_line;      // line of its \if
        buffer_mark mark;  // the buffer when its branch stopped being taken
    };

    bool empty() const { return levels_.empty(); }
    // True when the lines read now are run: every open level is in a taken branch.
    bool active() const { return levels_.empty() || runs(levels_.back().now); }
    level &top() { return levels_.back(); }
    const level &innermost() const { return levels_.back(); }
    const level &outermost() const { return levels_.front(); }
    void push(state now, long if_line, const buffer_mark &mark) {
        levels_.push_back({now, if_line, mark});
    }
    void pop() { levels_.pop_back(); }
    const std::vector<level> &all() const { return levels_; }  // outermost first

    static bool runs(state s) { return s == state::taken || s == state::else_taken; }

  private:
    std::vector<level> levels_;  // outermost first
};

}  // namespace quillscan::script
