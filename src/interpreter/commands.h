// The built-in commands: statements that stand in a body like fields and act on the interpretation
// (set, print and its family, the expert messages, output, byte_order, decoder, the position commands,
// padding_bits, check_eof_distance and chrono).
#pragma once

#include <string_view>

#include "model/T_context.h"

namespace morvane {

// The type handler of a command word, or null for a word that is no command. "call" is not one.
T_field_handler get_command_handler(std::string_view type_word);

}  // namespace morvane
