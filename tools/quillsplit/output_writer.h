// The three output formats. The splitter reports what it finds in the order it finds it:
// statements, backslash commands and the data blocks of COPY ... FROM STDIN.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace quillsplit {

struct statement_item {
    std::string_view text;  // as the lexer produced it
    long first_line;        // where its first byte was read
    long last_line;         // where its semicolon, or its last byte, was read
    bool terminated;        // ended by a semicolon, not by the end of the input
    bool data_follows;      // a COPY ... FROM STDIN: its data block comes next
};

struct command_item {
    std::string_view text;                 // as typed, backslash included
    std::string_view name;                 // after the backslash
    const std::vector<std::string> *args;  // the arguments, quotes resolved
    long line;                             // where the backslash was read
    long long start;                       // offset in the file of the backslash
    long long end;                         // offset in the file one past the command's last byte
    bool data_follows;                     // \copy ... from stdin: its data block comes next
};

struct data_block_item {
    long first_line;            // the first line after the statement
    long last_line;             // the end line, or the last line of the input
    bool terminated;            // the end line \. was found
    std::string_view end_line;  // the end line as read (empty when not terminated)
};

class output_writer {
  public:
    virtual ~output_writer() = default;
    // The input the next items come from (its display name).
    virtual void begin_input(std::string_view file) = 0;
    virtual void statement(const statement_item &item) = 0;
    virtual void command(const command_item &item) = 0;
    // One row of the data block that the last statement or command announced.
    virtual void data_line(std::string_view line) = 0;
    virtual void data_end(const data_block_item &item) = 0;
    // Pushes what is written to the output; false when writing failed.
    bool flush();
    // True once a write has failed.
    bool failed() const { return std::ferror(out_) != 0; }

  protected:
    explicit output_writer(std::FILE *out) : out_(out) {}
    void write(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), out_); }

  private:
    std::FILE *out_;  // not owned
};

std::unique_ptr<output_writer> make_output_writer(output_format format, std::FILE *out);

}  // namespace quillsplit
