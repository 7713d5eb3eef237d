// Lines of an input, read in large blocks from a file descriptor. Memory holds one block and
// the longest line, whatever the size of the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillsplit {

class line_reader {
  public:
    enum class status {
        line,        // a line is ready
        end,         // the input is used up
        read_error,  // reading failed; error() says why
        too_long,    // a line is longer than the lexer can take (2 GiB)
    };

    explicit line_reader(int fd) : fd_(fd) {}

    // The next line, without its line feed; a last line without one counts too. The text stays
    // valid and unchanged until the next call.
    status next(std::string_view &line);

    long line_number() const { return line_number_; }       // of the last line returned
    long long line_offset() const { return line_offset_; }  // in the input, of that line
    const std::string &error() const { return error_; }

  private:
    bool fill();  // reads more after the unread part; false at the end or on an error

    int fd_;                     // the input; not owned
    std::vector<char> block_;    // read bytes; [begin_, end_) not yet handed out
    size_t begin_ = 0;           // first byte not yet handed out
    size_t end_ = 0;             // one past the last byte read
    size_t searched_ = 0;        // bytes from begin_ known to hold no line feed
    bool at_end_ = false;        // the descriptor reported the end
    long line_number_ = 0;       // lines handed out so far
    long long line_offset_ = 0;  // input offset of the first byte of the last line handed out
    long long next_offset_ = 0;  // input offset of the next line's first byte
    std::string error_;          // the reason of a read error
};

}  // namespace quillsplit
