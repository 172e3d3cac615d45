// The built-in commands: statements that stand in a body like fields and act on the interpretation. Each
// is one row, which says how the parser reads it and what runs it. No command opens a group or gets a
// field of the analyser.
#pragma once

#include <string_view>

#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

struct T_parser;

struct T_command {
    std::string_view word;
    // What follows the word, up to its ";". Null for a command written as a field is, with a name
    // (padding_bits).
    void (*read)(const T_parser& parser, T_field_type_name& field);
    T_field_handler run;
};

// The row of a command word, or null for a word that is no command. "call" and the control statements
// are none.
const T_command* find_command(std::string_view word);

}  // namespace morvane
