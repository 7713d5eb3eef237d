// The rule sets the generator builds for the library: the SQL lexer's and the command lexer's,
// each with the shape of its tables.
#pragma once

#include <span>

#include "rule_definition.h"
#include "tablegen.h"

namespace quillscan::tablegen {

// The command lexer's rules, expanded from src/commands/command_rules.def, and its sub-patterns
// (the SQL rules' named ones, then its own).
std::span<const rule_definition> command_rules();
std::span<const subpattern_definition> command_subpatterns();
extern const rule_set_shape command_shape;

}  // namespace quillscan::tablegen
