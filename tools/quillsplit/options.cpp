// Parsing the command line. Options may come before or after the files; "--" ends them.
// Long options take their value as --name=value or as the next argument.
#include "options.h"

#include <string_view>

#include "quillscan/quillscan_script.h"

#ifndef QUILLSPLIT_VERSION
// A build may define this itself, but the value has to be a string literal, because version_text
// joins it to its neighbours at compile time.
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

// A name a reference such as :name can hold, so that every variable set can also be used;
// the reader's table is the judge.
bool valid_variable_name(std::string_view name) {
    // c_str() hands over a C string, so a name with a NUL inside would be judged only by the part
    // before it.
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    // A throwaway reader takes a trial assignment of an empty value. It is destroyed whether the
    // name passes or not, so the trial leaves no trace in the options being built.
    quill_script *probe = quill_script_create(nullptr);
    const bool valid = quill_script_set_variable(probe, std::string(name).c_str(), "");
    quill_script_destroy(probe);
    return valid;
}

// Walks the arguments once, from left to right. The option methods share two pieces of state with
// run(): next_, which they advance when a value stands in its own argument, and error_, which ends
// the loop as soon as it is set. The options receive copies of the text, so the result does not
// point into argv.
class parser {
  public:
    parser(int argc, const char *const *argv) : argc_(argc), argv_(argv) {}

    parse_result run() {
        parse_result result;
        bool options_ended = false;
        while (error_.empty() && next_ < argc_) {
            // The index moves on before the argument is examined, so a handler that wants a
            // separate value finds it at argv_[next_].
            std::string_view arg = argv_[next_++];
            // The order of tests matters: the empty check must precede arg[0], and a lone - must
            // be taken as an input before the option branches see it. An empty argument is kept as
            // an input name.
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
        // After an error, parsed still holds whatever was set before the bad argument, so callers
        // must look at error first.
        result.error = error_;
        return result;
    }

  private:
    void long_option(std::string_view arg, options &opts) {
        std::string_view name = arg;
        std::string_view value;
        bool has_value = false;
        // Only the first = splits the argument, so --set=a=b=c yields the name --set and the value
        // a=b=c.
        if (size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        // A switch given with a value, such as --check=yes, is an error and leaves its target as
        // it was.
        auto flag = [&](bool &target) {
            if (has_value) {
                error_ = "option " + std::string(name) + " takes no value";
                return;
            }
            target = true;
        };
        // Makes sure value is filled before the caller uses it. An attached value wins even when
        // empty: --format= does not consume the next argument but fails later as an unknown
        // format. A separate value is taken whatever it looks like, even if it starts with a dash.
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
        } else if (name == "--no-includes") {
            // flag() can only set a bool to true, while this option has to clear one, so a local
            // takes the result. With --no-includes=x it stays false and follow_includes is
            // untouched.
            bool given = false;
            flag(given);
            if (given) opts.follow_includes = false;
        } else if (name == "--sql-bodies") {
            if (take_value()) set_choice(value, name, "on", "off", opts.sql_bodies);
        } else if (name == "--line-comments") {
            if (take_value()) set_choice(value, name, "keep", "drop", opts.keep_line_comments);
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

    // Short options are compared whole and cannot be bundled: -hV is unknown. Only -v takes a
    // value.
    void short_option(std::string_view arg, options &opts) {
        if (arg == "-h") {
            opts.help = true;
        } else if (arg == "-V") {
            opts.version = true;
        } else if (arg.starts_with("-v")) {
            // Both -vA=1 and -v A=1 work. Anything else that begins with -v is read as an
            // assignment too, so -version is reported as the malformed assignment 'ersion'.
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

    // Names must match exactly, in lower case; on an unknown one the format keeps its earlier
    // value and the error stops the parse.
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
        // The lookup takes a C string, and a string_view does not promise a closing NUL, hence the
        // copy. A negative number means the name is unknown and must not reach opts.encoding.
        int id = cw_encoding_id(std::string(value).c_str());
        if (id < 0) {
            error_ = "unknown encoding " + quoted(value);
            return;
        }
        opts.encoding = id;
    }

    void set_standard_strings(std::string_view value, options &opts) {
        set_choice(value, "--standard-strings", "on", "off", opts.standard_strings);
    }

    // An option of two values: yes sets target, no clears it.
    void set_choice(std::string_view value, std::string_view name, std::string_view yes,
                    std::string_view no, bool &target) {
        // The comparison is exact, so ON or true is refused. The target changes only on one of the
        // two accepted words, and the message quotes both.
        if (value == yes) {
            target = true;
        } else if (value == no) {
            target = false;
        } else {
            error_ = "invalid value " + quoted(value) + " for " + std::string(name) + " (use " +
                     std::string(yes) + " or " + std::string(no) + ")";
        }
    }

    void add_variable(std::string_view assignment, options &opts) {
        // The name ends at the first =, so a=b=c sets a to b=c, and a= sets a to the empty string.
        // A bare name without = is refused.
        size_t eq = assignment.find('=');
        if (eq == std::string_view::npos) {
            error_ =
                "malformed variable assignment " + quoted(assignment) + " (expected NAME=VALUE)";
            return;
        }
        std::string_view name = assignment.substr(0, eq);
        if (!valid_variable_name(name)) {
            // An empty name also fails the validity test, so =x arrives here and gets its own
            // wording instead of a pair of empty quotes.
            error_ = "malformed variable assignment " + quoted(assignment) + ": " +
                     (name.empty() ? std::string("the name is empty")
                                   : quoted(name) + " is not a variable name");
            return;
        }
        // Repeated names are not merged: -v a=1 -v a=2 stores both, in command-line order.
        opts.variables.push_back({std::string(name), std::string(assignment.substr(eq + 1))});
    }

    int argc_;
    const char *const *argv_;
    // Starts at 1 to skip the program name. Every read is preceded by a check against argc_, so
    // argv_ is not read past its last argument.
    int next_ = 1;       // the next argument to read
    std::string error_;  // the first problem found
};

}  // namespace

// Each call builds a new parser, so no position or error carries over from an earlier one.
parse_result parse_command_line(int argc, const char *const *argv) {
    return parser(argc, argv).run();
}

const char *help_text() {
    // The raw string keeps line breaks and backslashes as typed, so the layout here is what the
    // user sees. A closing parenthesis directly followed by a double quote would end it early.
    return R"(Usage: quillsplit [OPTION...] [FILE...]
Split SQL scripts into statements the way an interactive SQL terminal runs them: dollar-quoted
bodies, nested comments, escape strings, variables, backslash commands, conditionals and
include files included. With no FILE, or when FILE is -, read standard input; on a terminal,
prompt for each line.

Options:
      --format=FORMAT         text (default): each statement followed by an empty line,
                                backslash commands passed through as typed;
                              json: one JSON object per line for each statement, backslash
                                command and COPY data block;
                              nul: each statement followed by a NUL byte (for xargs -0)
  -v, --set=NAME=VALUE        set variable NAME (repeatable); scripts use \set and \unset
      --encoding=NAME         client encoding of the input (default UTF8); scripts change it
                                with \encoding and SET client_encoding
      --standard-strings=on|off
                              whether '...' treats backslashes as plain bytes (default on);
                                scripts change it with SET standard_conforming_strings
      --no-includes           report \i and \ir as commands instead of reading the files
      --sql-bodies=on|off     keep the semicolons of BEGIN ATOMIC ... END function bodies
                                inside their statement (default on)
      --line-comments=keep|drop
                              keep -- comments that stand inside a statement (default keep)
      --check                 exit with status 1 when an input ends inside a literal, quoted
                                identifier, dollar quote, block comment, parenthesis or \if
  -h, --help                  show this help and exit
  -V, --version               show the version and exit

Variables are substituted as :NAME (the value, scanned as SQL), :'NAME' (a string literal),
:"NAME" (a quoted identifier) and :{?NAME} (TRUE or FALSE). \g, \gx, \gset, \gexec, \gdesc,
\crosstabview and \watch end a statement as a semicolon does; \r drops it; \q ends the run.
\if, \elif, \else and \endif choose the lines that run. \i FILE and \ir FILE (relative to
the including file) are read in place; an include that cannot be read is reported. \prompt
cannot be answered in a script: it is reported and its variable stays unset. Nothing is ever
run: \! and backquoted arguments are kept as typed. The rows after COPY ... FROM STDIN up to a
line holding only \. are passed through as data. A statement left without a semicolon at the
end of an input is written too, marked unterminated. Every message about a script is one line
FILE:LINE: MESSAGE on standard error.

Exit status: 0 on success, 1 when --check finds an unterminated construct or \if, 2 on an
error (bad option, unreadable file, unknown encoding, malformed -v, failed output) or when the
output misses something (an include that cannot be read, an include cycle, includes nested too
deep), after everything that could be split was written.
)";
}

const char *version_text() {
    return "quillsplit " QUILLSPLIT_VERSION "\n";
}

}  // namespace quillsplit
