// Parsing the command line. Options may come before or after the files; "--" ends them.
// Long options take their value as --name=value or as the next argument.
#include "options.h"

#include <string_view>

#include "variable_table.h"

#ifndef QUILLSPLIT_VERSION
#define QUILLSPLIT_VERSION "unknown"
#endif

namespace quillsplit {

namespace {

std::string quoted(std::string_view text) {
    std::string out = "'";
    out += text;
    out += "'";
    return out;
}

class parser {
  public:
    parser(int argc, const char *const *argv) : argc_(argc), argv_(argv) {}

    parse_result run() {
        parse_result result;
        bool options_ended = false;
        while (error_.empty() && next_ < argc_) {
            std::string_view arg = argv_[next_++];
            if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
                result.parsed.inputs.emplace_back(arg);
            } else if (arg == "--") {
                options_ended = true;
            } else if (arg.starts_with("--")) {
                long_option(arg, result.parsed);
            } else {
                short_option(arg, result.parsed);
            }
        }
        result.error = error_;
        return result;
    }

  private:
    void long_option(std::string_view arg, options &opts) {
        std::string_view name = arg;
        std::string_view value;
        bool has_value = false;
        if (size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        auto flag = [&](bool &target) {
            if (has_value) {
                error_ = "option " + std::string(name) + " takes no value";
                return;
            }
            target = true;
        };
        auto take_value = [&]() {
            if (has_value) return true;
            if (next_ == argc_) {
                error_ = "option " + std::string(name) + " needs a value";
                return false;
            }
            value = argv_[next_++];
            return true;
        };
        if (name == "--help") {
            flag(opts.help);
        } else if (name == "--version") {
            flag(opts.version);
        } else if (name == "--check") {
            flag(opts.check);
        } else if (name == "--format") {
            if (take_value()) set_format(value, opts);
        } else if (name == "--encoding") {
            if (take_value()) set_encoding(value, opts);
        } else if (name == "--standard-strings") {
            if (take_value()) set_standard_strings(value, opts);
        } else if (name == "--set") {
            if (take_value()) add_variable(value, opts);
        } else {
            error_ = "unknown option " + quoted(name) + " (see quillsplit --help)";
        }
    }

    void short_option(std::string_view arg, options &opts) {
        if (arg == "-h") {
            opts.help = true;
        } else if (arg == "-V") {
            opts.version = true;
        } else if (arg.starts_with("-v")) {
            if (arg.size() > 2) {
                add_variable(arg.substr(2), opts);
            } else if (next_ == argc_) {
                error_ = "option -v needs a value";
            } else {
                add_variable(argv_[next_++], opts);
            }
        } else {
            error_ = "unknown option " + quoted(arg) + " (see quillsplit --help)";
        }
    }

    void set_format(std::string_view value, options &opts) {
        if (value == "text") {
            opts.format = output_format::text;
        } else if (value == "json") {
            opts.format = output_format::json;
        } else if (value == "nul") {
            opts.format = output_format::nul;
        } else {
            error_ = "unknown output format " + quoted(value) + " (use text, json or nul)";
        }
    }

    void set_encoding(std::string_view value, options &opts) {
        int id = cw_encoding_id(std::string(value).c_str());
        if (id < 0) {
            error_ = "unknown encoding " + quoted(value);
            return;
        }
        opts.encoding = id;
    }

    void set_standard_strings(std::string_view value, options &opts) {
        if (value == "on") {
            opts.standard_strings = true;
        } else if (value == "off") {
            opts.standard_strings = false;
        } else {
            error_ = "invalid value " + quoted(value) + " for --standard-strings (use on or off)";
        }
    }

    void add_variable(std::string_view assignment, options &opts) {
        size_t eq = assignment.find('=');
        if (eq == std::string_view::npos) {
            error_ =
                "malformed variable assignment " + quoted(assignment) + " (expected NAME=VALUE)";
            return;
        }
        std::string_view name = assignment.substr(0, eq);
        if (!is_valid_variable_name(name)) {
            error_ = "malformed variable assignment " + quoted(assignment) + ": " +
                     (name.empty() ? std::string("the name is empty")
                                   : quoted(name) + " is not a variable name");
            return;
        }
        opts.variables.push_back({std::string(name), std::string(assignment.substr(eq + 1))});
    }

    int argc_;
    const char *const *argv_;
    int next_ = 1;       // the next argument to read
    std::string error_;  // the first problem found
};

}  // namespace

parse_result parse_command_line(int argc, const char *const *argv) {
    return parser(argc, argv).run();
}

const char *help_text() {
    return R"(Usage: quillsplit [OPTION...] [FILE...]
Split SQL scripts into statements the way an interactive SQL terminal does: dollar-quoted
bodies, nested comments, escape strings, variables and backslash commands included.
With no FILE, or when FILE is -, read standard input; on a terminal, prompt for each line.

Options:
      --format=FORMAT         text (default): each statement followed by an empty line,
                                backslash commands passed through as typed;
                              json: one JSON object per line for each statement, backslash
                                command and COPY data block;
                              nul: each statement followed by a NUL byte (for xargs -0)
  -v, --set=NAME=VALUE        set variable NAME (repeatable); scripts use \set and \unset
      --encoding=NAME         client encoding of the input (default UTF8)
      --standard-strings=on|off
                              whether '...' treats backslashes as plain bytes (default on)
      --check                 exit with status 1 when an input ends inside a literal, quoted
                                identifier, dollar quote, block comment or parenthesis
  -h, --help                  show this help and exit
  -V, --version               show the version and exit

Variables are substituted as :NAME (the value, scanned as SQL), :'NAME' (a string literal),
:"NAME" (a quoted identifier) and :{?NAME} (TRUE or FALSE). The rows after COPY ... FROM STDIN
up to a line holding only \. are passed through as data. A statement left without a semicolon
at the end of an input is written too, marked unterminated.

Exit status: 0 on success, 1 when --check finds an unterminated construct, 2 on an error
(bad option, unreadable file, unknown encoding, malformed -v, failed output).
)";
}

const char *version_text() {
    return "quillsplit " QUILLSPLIT_VERSION "\n";
}

}  // namespace quillsplit
