// Calls of user functions: as a statement ("call"), and inside an expression (through the language
// seam). A call binds its parameters as read variables and removes, when it ends, every variable it
// added; what it wrote through out and in_out parameters stays with the caller's variables.
#pragma once

#include <span>

#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

// The handler of the call statement. Fatal when the function does not exist.
bool frame_to_any_call(T_context& context, const T_field_type_name& field, const T_data_names& names);

enum E_call_mode { E_call_mode_value = 0, E_call_mode_statement = 2 };

// Checks the call against the definition, binds the parameters, runs the body and gives the returned
// value in `result`. In pre-compute mode the body does not run and `is_determined` is cleared. Every
// misuse is fatal. The scoped form removes afterwards every variable the call added, unless a break or
// a continue left the body: that jump is then pending in the context, for the caller's loop.
bool frame_to_function_base_scoped(T_context& context, const T_function_definition& function,
                                   std::span<const T_expression> arguments, const T_data_names& names,
                                   E_call_mode call_mode, C_value& result, bool pre_compute,
                                   bool& is_determined);

}  // namespace morvane
