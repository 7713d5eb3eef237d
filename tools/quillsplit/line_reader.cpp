// Block reads with read(2) and a line-feed search with memchr: a line that crosses the end of
// a block is moved to the front and the block grows only when one line fills it. On a terminal
// read(2) returns each line as it is typed, so the same reader serves the interactive prompt.
#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace quillsplit {

namespace {
constexpr size_t block_size = 256 * 1024;
// The lexer measures a line and its two end markers in an int.
constexpr size_t longest_line = static_cast<size_t>(INT_MAX) - 2;
}  // namespace

line_reader::status line_reader::next(std::string_view &line) {
    for (;;) {
        const char *start = block_.data() + begin_;
        const size_t unread = end_ - begin_;
        const void *lf = nullptr;
        if (unread > searched_) lf = std::memchr(start + searched_, '\n', unread - searched_);
        if (lf != nullptr) {
            const size_t length = static_cast<size_t>(static_cast<const char *>(lf) - start);
            if (length > longest_line) return status::too_long;
            line = std::string_view(start, length);
            begin_ += length + 1;
            searched_ = 0;
            ++line_number_;
            line_offset_ = next_offset_;
            next_offset_ += static_cast<long long>(length) + 1;
            return status::line;
        }
        searched_ = unread;
        if (unread > longest_line) return status::too_long;
        if (at_end_ || !fill()) {
            if (!error_.empty()) return status::read_error;
            if (begin_ == end_) return status::end;
            line = std::string_view(block_.data() + begin_, end_ - begin_);
            begin_ = end_;
            searched_ = 0;
            ++line_number_;
            line_offset_ = next_offset_;
            next_offset_ += static_cast<long long>(line.size());
            return status::line;
        }
    }
}

bool line_reader::fill() {
    // The line handed out last is no longer needed: its bytes may be overwritten.
    if (begin_ > 0) {
        std::memmove(block_.data(), block_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (block_.size() < block_size) block_.resize(block_size);
    if (end_ == block_.size()) block_.resize(block_.size() * 2);
    for (;;) {
        ssize_t got = ::read(fd_, block_.data() + end_, block_.size() - end_);
        if (got > 0) {
            end_ += static_cast<size_t>(got);
            return true;
        }
        if (got == 0) {
            at_end_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        error_ = std::strerror(errno);
        return false;
    }
}

}  // namespace quillsplit
