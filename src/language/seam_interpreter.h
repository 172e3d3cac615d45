// Seam to interpreter/: the two things that reading and computing a description need of it.
#pragma once

#include <span>

#include "model/T_type_definitions.h"

namespace morvane {

// Decides what the field's type word means, and notes that and the field's handlers in the record.
void compute_frame_to_functions(const T_type_definitions& type_definitions, const T_field_type_name& field);

// The value of a call of a user function. With `pre_compute` the call is only checked: its body does
// not run and the result means nothing.
C_value T_expression_compute_function(T_context& context, const T_function_definition& function,
                                      std::span<const T_expression> arguments, const T_data_names& names,
                                      bool pre_compute);

}  // namespace morvane
