// Text, JSON Lines and NUL-separated output.
//
// In text and nul output a COPY statement and its data block form one item: the statement, its
// rows and the \. line, as a terminal reads them, so an item can be fed to a terminal as it is.
// Text output also passes backslash commands through as typed; nul output holds statements only,
// for xargs -0. JSON reports all three kinds, each as one object.
#include "output_writer.h"

#include "json_text.h"

namespace quillsplit {

bool output_writer::flush() {
    return std::fflush(out_) == 0 && std::ferror(out_) == 0;
}

namespace {

// A line comment is outside every construct where a statement begins, so the mark before an
// unterminated statement never changes what it means.
constexpr std::string_view unterminated_mark =
    "-- unterminated: the input ends before a semicolon\n";

std::string_view text_of(const script_item &item) {
    return std::string_view(item.text, item.length);
}

class text_writer final : public output_writer {
  public:
    explicit text_writer(std::FILE *out) : output_writer(out) {}
    void statement(const script_item &item) override {
        if (!item.terminated) write(unterminated_mark);
        write(text_of(item));
        write(item.data_follows ? "\n" : "\n\n");
    }
    void command(const script_item &item) override {
        write(text_of(item));
        write(item.data_follows ? "\n" : "\n\n");
    }
    void data_row(const script_item &item) override {
        write(text_of(item));
        write("\n");
    }
    void data_end(const script_item &item) override {
        if (item.terminated) {
            write(text_of(item));
            write("\n");
        }
        write("\n");
    }
};

class nul_writer final : public output_writer {
  public:
    explicit nul_writer(std::FILE *out) : output_writer(out) {}
    void statement(const script_item &item) override {
        write(text_of(item));
        if (item.data_follows) {
            write("\n");
            in_statement_data_ = true;
        } else {
            write(std::string_view("\0", 1));
        }
    }
    void command(const script_item &) override {}
    void data_row(const script_item &item) override {
        if (!in_statement_data_) return;  // the rows of a \copy, which is not a statement
        write(text_of(item));
        write("\n");
    }
    void data_end(const script_item &item) override {
        if (!in_statement_data_) return;
        if (item.terminated) {
            write(text_of(item));
            write("\n");
        }
        write(std::string_view("\0", 1));
        in_statement_data_ = false;
    }

  private:
    bool in_statement_data_ = false;  // the rows being written belong to a statement's item
};

class json_writer final : public output_writer {
  public:
    explicit json_writer(std::FILE *out) : output_writer(out) {}

    void statement(const script_item &item) override {
        begin("statement", item);
        append_number(",\"first_line\":", item.first_line);
        append_number(",\"last_line\":", item.last_line);
        append_number(",\"start\":", item.start);
        append_number(",\"end\":", item.end);
        line_ += item.terminated ? R"(,"terminated":true,)" : R"(,"terminated":false,)";
        if (item.sent_by != nullptr) {
            append_text_field(line_, "sent_by", item.sent_by);
            line_ += ',';
        }
        append_text_field(line_, "text", text_of(item));
        finish_line();
    }

    void command(const script_item &item) override {
        begin("command", item);
        append_number(",\"line\":", item.first_line);
        append_number(",\"start\":", item.start);
        append_number(",\"end\":", item.end);
        line_ += ',';
        append_text_field(line_, "name", std::string_view(item.name, item.name_length));
        bool all_utf8 = true;
        for (size_t k = 0; k < item.arg_count; ++k)
            all_utf8 = all_utf8 && is_utf8(std::string_view(item.args[k], item.arg_lengths[k]));
        line_ += all_utf8 ? R"(,"args":[)" : R"(,"args_base64":[)";
        for (size_t k = 0; k < item.arg_count; ++k) {
            if (k > 0) line_ += ',';
            const std::string_view arg(item.args[k], item.arg_lengths[k]);
            if (all_utf8) {
                append_json_string(line_, arg);
            } else {
                append_base64_string(line_, arg);
            }
        }
        line_ += ']';
        finish_line();
    }

    void data_row(const script_item &) override {}

    void data_end(const script_item &item) override {
        begin("copy_data", item);
        append_number(",\"first_line\":", item.first_line);
        append_number(",\"last_line\":", item.last_line);
        line_ += item.terminated ? R"(,"terminated":true)" : R"(,"terminated":false)";
        finish_line();
    }

  private:
    void begin(std::string_view type, const script_item &item) {
        line_.clear();
        line_ += R"({"type":")";
        line_ += type;
        line_ += "\",";
        append_text_field(line_, "file", item.file);
    }

    // "name":"..." for UTF-8 text, else "name_base64":"..." with the exact bytes.
    static void append_text_field(std::string &out, std::string_view name, std::string_view text) {
        out += '"';
        out += name;
        if (is_utf8(text)) {
            out += "\":";
            append_json_string(out, text);
        } else {
            out += "_base64\":";
            append_base64_string(out, text);
        }
    }

    void append_number(std::string_view key, long long value) {
        line_ += key;
        line_ += std::to_string(value);
    }

    void finish_line() {
        line_ += "}\n";
        write(line_);
    }

    std::string line_;  // the object being built; its storage is reused
};

}  // namespace

std::unique_ptr<output_writer> make_output_writer(output_format format, std::FILE *out) {
    switch (format) {
        case output_format::json:
            return std::make_unique<json_writer>(out);
        case output_format::nul:
            return std::make_unique<nul_writer>(out);
        case output_format::text:
            break;
    }
    return std::make_unique<text_writer>(out);
}

}  // namespace quillsplit
