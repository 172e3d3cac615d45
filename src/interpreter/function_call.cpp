// User functions, called for their effects by a statement or for a value inside an expression.
#include "interpreter/function_call.h"

#include <array>
#include <vector>

#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "interpreter/byte_interpret.h"
#include "interpreter/control_flow.h"
#include "interpreter/decoders.h"
#include "interpreter/fields.h"
#include "interpreter/value_post_processing.h"
#include "language/seam_interpreter.h"
#include "model/T_interpret_data.h"

namespace morvane {

namespace {

// A parameter ready to be bound: an in value, or the variable that an out or in_out one refers to.
struct T_argument {
    C_value value;
    std::string_view target_name;
    int target_idx = -1;
};

// Most functions have a few parameters: what a call of one of those holds per parameter is in its frame,
// not allocated.
template <class T>
class C_per_parameter {
public:
    explicit C_per_parameter(std::size_t size) : A_size(size) {
        if (size > K_nb_in_frame) {
            A_allocated.resize(size);
        }
    }
    std::span<T> get() {
        return A_size > K_nb_in_frame ? std::span<T>(A_allocated) : std::span<T>(A_in_frame).first(A_size);
    }

private:
    static constexpr std::size_t K_nb_in_frame = 4;

    std::array<T, K_nb_in_frame> A_in_frame{};
    std::vector<T> A_allocated;
    std::size_t A_size;
};

void check_call(const T_function_definition& function, std::span<const T_expression> arguments,
                const T_data_names& names, E_call_mode call_mode) {
    if (call_mode == E_call_mode_value && function.is_void()) {
        M_FATAL("void function can not return a value.");
    }
    if (arguments.size() < function.nb_of_mandatory_parameters) {
        M_FATAL("Too few parameters for function " << names.simple);
    }
    if (arguments.size() > function.parameters.size()) {
        M_FATAL("Too many parameters for function " << names.simple);
    }
}

// Every argument is computed, and every reference found, before any parameter is bound: a parameter
// may bear the name of a variable that a later argument names.
bool compute_arguments(T_context& context, const T_function_definition& function,
                       std::span<const T_expression> arguments, const T_data_names& names, bool pre_compute,
                       std::span<T_argument> values) {
    bool is_determined = true;
    for (std::size_t idx = 0; idx < function.parameters.size(); ++idx) {
        const T_function_parameter& parameter = function.parameters[idx];
        const bool has_argument = idx < arguments.size();
        const bool is_a_reference = parameter.direction != T_function_parameter::E_direction_in;
        if (is_a_reference && (!has_argument || !arguments[idx].is_a_variable())) {
            M_FATAL("out or in_out parameter[" << idx << "] must be a variable");
        }
        if (pre_compute && has_argument && arguments[idx].is_a_variable()) {
            is_determined = false;
            continue;
        }
        // The variable of an out or in_out parameter must fit the parameter as an in value would.
        C_value value = has_argument ? arguments[idx].compute(context, names) : parameter.default_value;
        if (pre_compute && has_argument && !arguments[idx].is_constant()) {
            is_determined = false;
            continue;
        }
        context.type_definitions.check_parameter_value(parameter, value);
        std::string error;
        if (!post_treatment(context.type_definitions, context.data, parameter, value, error)) {
            M_FATAL("Parameter " << parameter.name << " : " << error);
        }
        if (is_a_reference) {
            values[idx].target_name = arguments[idx].get_variable_name();
            values[idx].target_idx = context.data.get_ref_target_idx(values[idx].target_name);
        } else {
            if (parameter.P_integer_type != nullptr) {  // a number of the parameter's type
                value.set_shown_unsigned(parameter.P_integer_type->is_unsigned_64());
            }
            values[idx].value = std::move(value);
        }
    }
    return is_determined;
}

void bind_arguments(T_interpret_data& data, const T_function_definition& function,
                    std::span<const T_argument> values, std::span<int> bound_idxs) {
    for (std::size_t idx = 0; idx < values.size(); ++idx) {
        const T_function_parameter& parameter = function.parameters[idx];
        bound_idxs[idx] =
            parameter.direction == T_function_parameter::E_direction_in
                ? data.add_read_variable(parameter.name, values[idx].value)
                : data.add_ref_variable(parameter.name, values[idx].target_name, values[idx].target_idx);
    }
}

// False when a break or a continue left the body, which keeps then what the call added.
bool frame_to_function_base(T_context& context, const T_function_definition& function,
                            std::span<const T_expression> arguments, const T_data_names& names,
                            E_call_mode call_mode, C_value& result, bool pre_compute, bool& is_determined) {
    M_TRACE_ENTER("frame_to_function_base", "");
    const C_nesting_temporary nesting(S_type_nesting);
    check_call(function, arguments, names, call_mode);
    C_per_parameter<T_argument> values(function.parameters.size());
    const bool are_determined =
        compute_arguments(context, function, arguments, names, pre_compute, values.get());
    if (pre_compute) {
        is_determined = false;
        return true;
    }
    is_determined = is_determined && are_determined;
    C_per_parameter<int> bound_idxs(function.parameters.size());
    bind_arguments(context.data, function, values.get(), bound_idxs.get());

    frame_to_fields(context, function.body, names);
    if (!context.jump) {
        if (!function.is_void()) {
            M_FATAL("No return in a not void function");
        }
    } else if (context.jump->type != E_exception_return) {
        return false;
    } else {
        T_jump jump = std::move(*context.jump);
        context.jump.reset();
        if (function.is_void() && jump.value) {
            M_FATAL("A value is returned from a void function (internal bug)");
        }
        if (!function.is_void() && !jump.value) {
            M_FATAL("No value is returned from a not void function (internal bug)");
        }
        if (jump.value) {
            result = std::move(*jump.value);
        }
    }
    context.data.sup_read_variables(bound_idxs.get());
    return true;
}

bool frame_to_function(T_context& context, const T_function_definition& function,
                       const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_function", "");
    if (const T_frame_function frame_function = get_frame_function(field.name)) {
        return frame_function(context, field.fct_parameters, names);
    }
    C_value result;
    bool is_determined = true;
    return frame_to_function_base_scoped(context, function, field.fct_parameters, names,
                                         E_call_mode_statement, result, false, is_determined);
}

}  // namespace

bool frame_to_function_base_scoped(T_context& context, const T_function_definition& function,
                                   std::span<const T_expression> arguments, const T_data_names& names,
                                   E_call_mode call_mode, C_value& result, bool pre_compute,
                                   bool& is_determined) {
    const int last_idx = context.data.get_last_read_variable_idx();
    if (frame_to_function_base(context, function, arguments, names, call_mode, result, pre_compute,
                               is_determined)) {
        context.data.sup_all_read_variables_after(last_idx);
    }
    return true;
}

bool frame_to_any_call(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (field.P_function_definition == nullptr) [[unlikely]] {
        field.P_function_definition = &context.type_definitions.get_function(field.name);
    }
    if (!frame_to_function(context, *field.P_function_definition, field, {names.full, field.name})) {
        context.os_err << "Error function call "
                       << " data= " << names.full << '\n';
        return false;
    }
    return true;
}

C_value T_expression_compute_function(T_context& context, const T_function_definition& function,
                                      std::span<const T_expression> arguments, const T_data_names& names,
                                      bool pre_compute) {
    M_TRACE_ENTER("T_expression_compute_function", "");
    C_value result;  // an empty text
    bool is_determined = true;
    if (!frame_to_function_base_scoped(context, function, arguments, names, E_call_mode_value, result,
                                       pre_compute, is_determined)) {
        M_FATAL("Error when computing function.");
    }
    if (context.jump) [[unlikely]] {
        throw_pending_jump(context);
    }
    return result;
}

}  // namespace morvane
