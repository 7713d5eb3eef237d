// Lines of one input, read in large blocks through the caller's read callback, each with the
// byte offset at which it starts in its file. Memory holds one block and the longest line,
// whatever the size of the input. Bytes the caller holds in memory are read in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "quillscan/quillscan_script.h"

namespace quillscan::script {

class line_source {
  public:
    enum class status {
        line,        // a line is ready
        end,         // the input is used up
        read_error,  // reading failed; error() says why
        too_long,    // a line is longer than the lexer can take (2 GiB)
        waiting,     // the source has nothing yet: ask again once it has
    };

    // drop_bom: a UTF-8 byte-order mark at the very start of the input is no part of it.
    line_source(quill_script_source source, bool drop_bom) : source_(source), drop_bom_(drop_bom) {}
    // The whole input in place: it stays the caller's and unchanged while lines are read.
    line_source(std::string_view bytes, bool drop_bom)
        : source_{}, drop_bom_(drop_bom), data_(bytes.data()), end_(bytes.size()), at_end_(true) {}
    ~line_source();
    line_source(const line_source &) = delete;
    line_source &operator=(const line_source &) = delete;

    // The next line, without its line feed; a last line without one counts too. The text stays
    // valid and unchanged until the next call.
    status next(std::string_view &line);

    // The bytes read and not yet handed out, a line not yet whole among them.
    std::string_view unread() const { return {data_ + begin_, end_ - begin_}; }

    // Whether a whole line is read and not yet handed out. Bytes it has looked at are not
    // looked at again.
    bool whole_line_read();

    // The whole lines among the first limit unread bytes, handed out at once (note [lines
    // copied whole] in the reader): the lines joined by their line feeds, their number, and the
    // last one that is not empty. None when the first line does not end within them.
    struct line_run {
        std::string_view text;        // the lines, without the last one's line feed
        long count = 0;               // how many
        std::size_t last_start = 0;   // where the last one begins in text
        long last_filled = 0;         // number of the last one that is not empty; 0 for none
        std::int64_t filled_end = 0;  // one past its last byte in the file
    };
    line_run take_lines_within(size_t limit);

    long line_number() const { return line_number_; }        // of the last line returned
    std::int64_t line_start() const { return line_start_; }  // its offset in the file
    const std::string &error() const { return error_; }

  private:
    bool fill();  // reads more after the unread part; false at the end, on an error or a wait
    void grow(size_t capacity);  // a larger block, the bytes read kept

    quill_script_source source_;     // owned: closed by the destructor
    bool drop_bom_;                  // the first bytes read are still to be checked for a BOM
    std::unique_ptr<char[]> block_;  // read bytes; [begin_, end_) not yet handed out
    const char *data_ = nullptr;     // block_'s bytes, or the caller's for an input in place
    size_t capacity_ = 0;            // bytes block_ holds
    size_t begin_ = 0;               // first byte not yet handed out
    size_t end_ = 0;                 // one past the last byte read
    size_t searched_ = 0;            // bytes from begin_ known to hold no line feed
    bool at_end_ = false;            // the source reported the end
    bool waiting_ = false;           // the last read said QUILL_SCRIPT_READ_WAIT
    long line_number_ = 0;           // lines handed out so far
    std::int64_t line_start_ = 0;    // file offset of the last line handed out
    std::int64_t consumed_ = 0;      // file offset of block_[begin_]
    std::string error_;              // the reason of a read error
};

}  // namespace quillscan::script
