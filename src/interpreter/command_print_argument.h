// The values that print commands and the summaries of structs and bitfields show.
#pragma once

#include <string>

#include "model/T_field_type_name.h"
#include "model/T_interpret_read_values.h"

namespace morvane {

// The read variables that a print argument names, in the store's order. The pointers live until the
// store changes.
using T_print_entries = T_interpret_read_values::T_named_values;

// A quoted text gives that text; "(FORMAT, EXPRESSION...)" the format filled in, as printf does; any
// other word its own text, after adding to `entries` the variable it names (or an empty value for a
// number or a constant), or every variable whose name starts like it when it holds a "*".
//
// The caller that prints one argument for many messages passes the same `kept` each time, so that the
// format is parsed once. Expression errors and bad formats are fatal.
C_value compute_print_argument(T_context& context, const std::string& argument, const T_data_names& names,
                               T_print_entries& entries, const C_kept_parse<T_print_arguments>& kept = {});

}  // namespace morvane
