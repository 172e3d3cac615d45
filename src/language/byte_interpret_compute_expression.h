// Expressions computed straight from their text. A caller that computes one text for many messages
// passes the same `kept` each time, and the text is parsed once.
#pragma once

#include <cstdint>
#include <string>

#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {

using T_kept_expression = C_kept_parse<T_expression>;

C_value compute_expression(T_context& context, const std::string& text, const T_data_names& names,
                           const T_kept_expression& kept = {});
C_value compute_expression_no_io(const T_type_definitions& type_definitions, T_interpret_data& data,
                                 const std::string& text, const T_kept_expression& kept = {});
C_value compute_expression_static(const T_type_definitions& type_definitions, const std::string& text);

// The name with the indexes at its end computed: "x[i][j+1]" gives "x[3][7]".
std::string compute_expressions_in_array(T_context& context, const std::string& text,
                                         const T_data_names& names,
                                         const C_kept_parse<T_indexed_name>& kept = {});

// A count of bytes: 0 for the empty text and for "*", -1 for anything but a 32-bit integer.
std::int32_t compute_size_expression(const T_type_definitions& type_definitions, T_interpret_data& data,
                                     const std::string& text, const T_kept_expression& kept = {});

enum E_word_kind { E_word_value = 0, E_word_pattern = 3, E_word_unknown = 4 };

// A number, a symbolic name, a variable of `P_data` unless that is null, or a quoted text. Any other
// word leaves `value` alone, and is a pattern when it holds a "*".
E_word_kind get_value_from_word(const T_type_definitions& type_definitions, T_interpret_data* P_data,
                                const std::string& word, C_value& value);

}  // namespace morvane
