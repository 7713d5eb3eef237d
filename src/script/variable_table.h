// The script's variables: set by -v/--set and \set, removed by \unset, read by the lookup.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quillscan::script {

// A name the lexer can refer to: one or more letters, digits, underscores or bytes from 0x80.
bool is_valid_variable_name(std::string_view name);

class variable_table {
  public:
    void set(const std::string &name, std::string value) { values_[name] = std::move(value); }
    void unset(const std::string &name) { values_.erase(name); }
    // The value, or null when the variable is not set. Valid until the table next changes.
    const std::string *find(std::string_view name) const {
        auto it = values_.find(name);
        return it != values_.end() ? &it->second : nullptr;
    }

  private:
    std::map<std::string, std::string, std::less<>> values_;  // name -> value (any bytes)
};

}  // namespace quillscan::script
