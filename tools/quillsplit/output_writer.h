// The three output formats. The splitter hands over the reader's items in the order it yields
// them: statements, backslash commands and the rows of COPY ... FROM STDIN.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "options.h"
#include "quillscan/quillscan_script.h"

namespace quillsplit {

class output_writer {
  public:
    virtual ~output_writer() = default;
    virtual void statement(const script_item &item) = 0;
    virtual void command(const script_item &item) = 0;
    // One row of the data block that the last statement or command announced.
    virtual void data_row(const script_item &item) = 0;
    virtual void data_end(const script_item &item) = 0;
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
