// Statements that change how the following lines are lexed: SET client_encoding, SET NAMES,
// SET standard_conforming_strings, and RESET of either. A terminal takes the server's word for
// them once the statement has run; the reader takes them from the statement's text.
#pragma once

#include <string>
#include <string_view>

namespace quillscan::script {

struct setting_change {
    enum class setting {
        none,              // the statement changes no lexing setting
        client_encoding,   // value: the encoding's name
        standard_strings,  // on: standard_strings
        both,              // RESET ALL
    };
    setting which = setting::none;  // what changes
    bool reset = false;             // back to the initial value (RESET, or SET ... DEFAULT)
    std::string value;              // client_encoding: the name as written, quotes removed
    bool on = false;                // standard_strings: the new value
    bool valid = true;              // false: standard_conforming_strings got no boolean
};

// Reads a whole statement (its semicolon may end it): SET [SESSION] client_encoding {TO|=} V,
// SET NAMES V, SET [SESSION] standard_conforming_strings {TO|=} on|off|true|false, and
// RESET client_encoding | standard_conforming_strings | ALL. Words in any case; comments and
// blanks between them.
setting_change read_setting_change(std::string_view statement);

}  // namespace quillscan::script
