// Block reads through the source's callback and a line-feed search with memchr: a line that
// crosses the end of a block is moved to the front and the block grows only when one line
// fills it. On a terminal a read returns each line as it is typed, so the same reader serves an
// interactive prompt: it never reads while a whole line is waiting.
#include "line_source.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace quillscan::script {

namespace {
constexpr size_t block_size = 256 * 1024;
// The lexer measures a line and its two end markers in an int.
constexpr size_t longest_line = static_cast<size_t>(INT_MAX) - 2;
constexpr char utf8_bom[] = "\xEF\xBB\xBF";
}  // namespace

line_source::~line_source() {
    if (source_.close != nullptr) source_.close(source_.handle);  // none for bytes in place
}

line_source::status line_source::next(std::string_view &line) {
    for (;;) {
        const char *start = data_ + begin_;
        const size_t unread = end_ - begin_;
        if (drop_bom_) {
            // Editors on some systems begin a UTF-8 file with a byte-order mark; a server
            // refuses it at the front of the first statement. Decided as soon as the bytes
            // read differ from it, so a typed first line is never waited on.
            const size_t seen = std::min<size_t>(unread, 3);
            const bool matches = seen == 0 || std::memcmp(start, utf8_bom, seen) == 0;
            if (matches && seen == 3) {
                drop_bom_ = false;
                begin_ += 3;
                consumed_ += 3;
                continue;
            }
            if (!matches || at_end_ || !error_.empty()) drop_bom_ = false;
        }
        const void *lf = nullptr;
        if (!drop_bom_ && unread > searched_)
            lf = std::memchr(start + searched_, '\n', unread - searched_);
        if (lf != nullptr) {
            const size_t length = static_cast<size_t>(static_cast<const char *>(lf) - start);
            if (length > longest_line) return status::too_long;
            line = std::string_view(start, length);
            line_start_ = consumed_;
            begin_ += length + 1;
            consumed_ += static_cast<std::int64_t>(length) + 1;
            searched_ = 0;
            ++line_number_;
            return status::line;
        }
        if (!drop_bom_) searched_ = unread;
        if (unread > longest_line) return status::too_long;
        if (at_end_ || !error_.empty() || !fill()) {
            // Bytes of a line not yet whole stay unread until the source has more.
            if (waiting_) {
                waiting_ = false;
                return status::waiting;
            }
            // What was read before an error is handed out first: nothing read is lost.
            if (!error_.empty() && begin_ == end_) return status::read_error;
            if (!drop_bom_ && begin_ == end_) return status::end;
            if (drop_bom_) continue;  // decided on the next pass, now that the end is known
            line = std::string_view(data_ + begin_, end_ - begin_);
            line_start_ = consumed_;
            consumed_ += static_cast<std::int64_t>(end_ - begin_);
            begin_ = end_;
            searched_ = 0;
            ++line_number_;
            return status::line;
        }
    }
}

bool line_source::whole_line_read() {
    if (drop_bom_) return false;
    const size_t unread = end_ - begin_;
    if (unread > searched_ && std::memchr(data_ + begin_ + searched_, '\n', unread - searched_))
        return true;
    searched_ = unread;
    return false;
}

line_source::line_run line_source::take_lines_within(size_t limit) {
    line_run run;
    if (drop_bom_) return run;
    const char *start = data_ + begin_;
    const size_t within = std::min(limit, end_ - begin_);
    size_t line_begin = 0;
    for (;;) {
        const void *lf = std::memchr(start + line_begin, '\n', within - line_begin);
        if (lf == nullptr) break;
        const auto at = static_cast<size_t>(static_cast<const char *>(lf) - start);
        if (at - line_begin > longest_line) break;  // next() reports it
        ++run.count;
        if (at > line_begin) {
            run.last_filled = line_number_ + run.count;
            run.filled_end = consumed_ + static_cast<std::int64_t>(at);
        }
        run.last_start = line_begin;
        line_begin = at + 1;
    }
    if (run.count == 0) return run;
    run.text = std::string_view(start, line_begin - 1);
    line_start_ = consumed_ + static_cast<std::int64_t>(run.last_start);
    begin_ += line_begin;
    consumed_ += static_cast<std::int64_t>(line_begin);
    searched_ = 0;
    line_number_ += run.count;
    return run;
}

// Left uninitialised: only bytes read are ever looked at, and zeroing a block for each input
// costs a small input more than reading it.
void line_source::grow(size_t capacity) {
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (end_ > 0) std::memcpy(larger.get(), block_.get(), end_);
    block_ = std::move(larger);
    data_ = block_.get();
    capacity_ = capacity;
}

bool line_source::fill() {
    // The line handed out last is no longer needed: its bytes may be overwritten.
    if (begin_ > 0) {
        std::memmove(block_.get(), block_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (capacity_ < block_size) grow(block_size);
    if (end_ == capacity_) grow(capacity_ * 2);
    for (;;) {
        errno = 0;
        const ptrdiff_t got = source_.read(source_.handle, block_.get() + end_, capacity_ - end_);
        if (got > 0) {
            // A callback that claims more than it was given room for is taken at its word
            // only as far as the room goes.
            end_ += std::min(static_cast<size_t>(got), capacity_ - end_);
            return true;
        }
        if (got == 0) {
            at_end_ = true;
            return false;
        }
        if (got == QUILL_SCRIPT_READ_WAIT) {
            waiting_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        error_ = errno != 0 ? std::strerror(errno) : "read error";
        return false;
    }
}

}  // namespace quillscan::script
