// The control statements and the bodies they run. Break, continue, deep break, deep continue and return
// do not throw: each sets the context's pending jump, and every construct on the way ends at once until
// the one that takes it:
//   a loop takes break and deep break (ends) and continue and deep continue (next iteration);
//   the body of a struct-typed field takes return (the struct ends with true); break and continue
//   reaching it are fatal, deep break and deep continue go on to the loop outside;
//   a function body takes return (its value is the call's value);
//   interpret_bytes reports any that reaches it as a fatal command.
#pragma once

#include <cstdint>
#include <string>

#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

bool frame_to_field_if(T_context& context, const T_field_type_name& field, const T_data_names& names);
// "while" and "do_while".
bool frame_to_field_while(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_field_loop_nb_times(T_context& context, const T_field_type_name& field,
                                  const T_data_names& names);
// "loop_size_bytes" and "loop_size_bits".
bool frame_to_field_loop_size(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_field_break(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_field_continue(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_field_deep_break(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_field_deep_continue(T_context& context, const T_field_type_name& field,
                                  const T_data_names& names);
bool frame_to_field_return(T_context& context, const T_field_type_name& field, const T_data_names& names);

// Runs a body, then its summary when it has one and output is on, also when a jump left it. With
// `must_catch_return` (the boundary of a struct-typed field) a return ends the struct with true, and a
// break or continue is fatal; inline bodies let every jump pass.
bool frame_to_struct_base(T_context& context, const T_struct_definition& struct_definition,
                          const T_data_names& names, bool must_catch_return);
inline bool frame_to_struct(T_context& context, const T_struct_definition& struct_definition,
                            const T_data_names& names) {
    return frame_to_struct_base(context, struct_definition, names, true);
}
inline bool frame_to_struct_inline(T_context& context, const T_struct_definition& struct_definition,
                                   const T_data_names& names) {
    return frame_to_struct_base(context, struct_definition, names, false);
}

// The text of a jump that nothing took: its message and where it was raised.
std::string get_jump_explanation(E_exception_type jump_type);

// A jump cannot be left pending inside an expression, which would go on computing: a break or a
// continue that leaves the body of a function called there is thrown instead, and made pending again
// by the element or the statement around the expression.
[[noreturn]] void throw_pending_jump(T_context& context);
void take_thrown_jump(T_context& context, const C_byte_interpret_exception_loop& exception);

// Counts one loop iteration or array element against the bound of the pass; fatal when it is reached.
void count_iteration(T_interpret_data& data);

}  // namespace morvane
