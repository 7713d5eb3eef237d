// The result of one step of the table generator: the step's product, or why the tables cannot be
// made. Each step refuses with a message fit to show the rule author as it stands.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quillscan::tablegen {

template <typename T>
struct checked {
    std::optional<T> value;  // empty exactly when error is set
    std::string error;       // names the rule, the condition or the limit that failed

    static checked refuse(std::string message) { return {std::nullopt, std::move(message)}; }

    explicit operator bool() const { return value.has_value(); }
    const T &operator*() const { return *value; }
    T &operator*() { return *value; }
    const T *operator->() const { return &*value; }
};

// A check that yields nothing when it passes.
using refusal = std::optional<std::string>;

}  // namespace quillscan::tablegen
