// The built-in commands: statements that stand in a body like fields and act on the interpretation
// (set, print and its family, the expert messages, output, byte_order, decoder, the position commands,
// padding_bits, check_eof_distance and chrono).
#pragma once

#include <string>
#include <string_view>

#include "model/C_kept_parse.h"
#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

// The type handler of a command word, or null for a word that is no command. "call" is not one.
T_field_handler get_command_handler(std::string_view type_word);

// The summary of a struct or a bitfield: a print text "(format, arguments...)", a quoted text, or a
// word, which gives "word -> value" when it names something. `kept` holds the text's parse.
C_value compute_print_expression(T_context& context, const std::string& text,
                                 const C_kept_parse<T_print_arguments>& kept, const T_data_names& names);

}  // namespace morvane
