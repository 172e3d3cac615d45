// From tree to value.
#include <algorithm>
#include <array>
#include <utility>

#include "common/bounds.h"
#include "common/trace.h"
#include "language/builtin_functions.h"
#include "language/seam_interpreter.h"
#include "model/T_expression.h"
#include "model/T_interpret_data.h"

namespace morvane {
namespace {

// A value of another message is at no place of this one. A node that names its variable has a cache of
// its lookup; an indexed name has none, since it changes with its indexes.
C_value get_variable(T_interpret_data& data, std::string_view name, T_lookup_cache* P_cache = nullptr) {
    bool is_of_another_message = false;
    const C_value* P_value = P_cache == nullptr
                                 ? data.get_P_value_of_read_variable(name, is_of_another_message)
                                 : data.get_P_value_of_read_variable(name, is_of_another_message, *P_cache);
    if (P_value == nullptr) {
        M_FATAL("unknow variable/field = " << name);
    }
    if (is_of_another_message) [[unlikely]] {
        C_value value = *P_value;
        value.set_bit_position(-1, -1);
        return value;
    }
    return *P_value;
}

// Leaves the result in `left`; a sum of texts may take the characters of an rvalue `right`.
template <class T_right>
void apply_operation(T_expression::E_operation operation, C_value& left, T_right&& right) {
    // A comparison or a power is a new value, without the type and the place of its left operand.
    const auto replace_by = [&left](C_value result) {
        left.set_external_type_bit_size(0);
        left = std::move(result);
    };
    // clang-format off
    switch (operation) {
        case T_expression::E_operation_logical_and:      left = C_value(left && right); break;
        case T_expression::E_operation_logical_or:       left = C_value(left || right); break;
        case T_expression::E_operation_bit_and:          left &= right; break;
        case T_expression::E_operation_bit_or:           left |= right; break;
        case T_expression::E_operation_bit_xor:          left ^= right; break;
        case T_expression::E_operation_bit_shift_left:   left <<= right; break;
        case T_expression::E_operation_bit_shift_right:  left >>= right; break;
        case T_expression::E_operation_equal:            replace_by(C_value(left == right)); break;
        case T_expression::E_operation_not_equal:        replace_by(C_value(left != right)); break;
        case T_expression::E_operation_less_or_equal:    replace_by(C_value(left <= right)); break;
        case T_expression::E_operation_greater_or_equal: replace_by(C_value(left >= right)); break;
        case T_expression::E_operation_less:             replace_by(C_value(left < right)); break;
        case T_expression::E_operation_greater:          replace_by(C_value(left > right)); break;
        case T_expression::E_operation_addition:         left += std::forward<T_right>(right); break;
        case T_expression::E_operation_subtraction:      left -= right; break;
        case T_expression::E_operation_pow:              replace_by(compute_power(left, right)); break;
        case T_expression::E_operation_multiply:         left *= right; break;
        case T_expression::E_operation_divide_float:     left.divide_as_float_assign(right); break;
        case T_expression::E_operation_divide_c:         left /= right; break;
        case T_expression::E_operation_modulo:           left %= right; break;
        case T_expression::E_operation_none:
        case T_expression::E_operation_condition:        break;
    }
    // clang-format on
}

}  // namespace

C_value T_expression::compute(T_context& context, const T_data_names& names) const {
    if (A_is_constant || A_type == E_type_value) {
        return A_value;
    }
    spend_steps(1);
    if (A_type == E_type_variable && A_operands.empty()) {
        return get_variable(context.data, A_variable_or_function_name, &A_lookup_cache);
    }

    const C_nesting_temporary nesting(S_evaluation_nesting);
    switch (A_type) {
        case E_type_operation:
            return compute_operation(context, names);
        case E_type_variable:
            return compute_variable_array(context, names);
        case E_type_function_call:
            return compute_function_call(context, names);
        default:
            M_FATAL("expression.type unknow = none");
    }
}

C_value T_expression::compute_no_io(const T_type_definitions& type_definitions,
                                    T_interpret_data& data) const {
    T_frame_data no_frame;
    T_context context{type_definitions, no_frame, data};
    return compute(context, {});
}

C_value T_expression::compute_static(const T_type_definitions& type_definitions) const {
    T_interpret_data no_data;
    return compute_no_io(type_definitions, no_data);
}

C_value T_expression::compute_operation(T_context& context, const T_data_names& names) const {
    C_value value = A_operands[0].compute(context, names);
    if (A_operation == E_operation_condition) {
        value.set_external_type_bit_size(0);
        value = A_operands[value.get_bool() ? 1 : 2].compute(context, names);
        return value;
    }
    const bool is_decided = (A_operation == E_operation_logical_and && !value.get_bool()) ||
                            (A_operation == E_operation_logical_or && value.get_bool());
    if (is_decided) {
        return value;
    }
    // A constant is used where it is, not copied.
    const T_expression& right = A_operands[1];
    if (right.A_is_constant || right.A_type == E_type_value) {
        apply_operation(A_operation, value, right.A_value);
    } else {
        apply_operation(A_operation, value, right.compute(context, names));
    }
    return value;
}

C_value T_expression::compute_variable_array(T_context& context, const T_data_names& names) const {
    std::string name = A_variable_or_function_name;
    spend_steps_on_bytes(name.size() * A_operands.size());
    std::size_t brackets = name.size();
    std::for_each(A_operands.rbegin(), A_operands.rend(), [&](const T_expression& index) {
        const C_value idx_value = index.compute(context, names);
        M_CHECK_EQ(idx_value.get_type(), C_value::E_type_integer);
        brackets = name.rfind("[]", brackets);
        name.insert(brackets + 1, get_string(idx_value.get_int()));
    });
    return get_variable(context.data, name);
}

C_value T_expression::compute_function_call(T_context& context, const T_data_names& names) const {
    if (A_P_builtin == nullptr) {
        return T_expression_compute_function(context, *A_P_function, A_operands, names, false);
    }
    spend_steps(K_steps_per_statement + std::ssize(A_operands));
    if (A_operands.size() == 1) {  // the most common, made in place
        const C_value parameter = A_operands[0].compute(context, names);
        return call_builtin(context, std::span(&parameter, 1));
    }
    // Every built-in but print has at most four parameters: those need no allocation per message.
    constexpr std::size_t K_nb_of_local_parameters = 4;
    if (A_operands.size() <= K_nb_of_local_parameters) {
        std::array<C_value, K_nb_of_local_parameters> parameters;
        for (std::size_t idx = 0; idx < A_operands.size(); ++idx) {
            parameters[idx] = A_operands[idx].compute(context, names);
        }
        return call_builtin(context, std::span(parameters).first(A_operands.size()));
    }
    std::vector<C_value> parameters;
    parameters.reserve(A_operands.size());
    for (const T_expression& operand : A_operands) {
        parameters.push_back(operand.compute(context, names));
    }
    return call_builtin(context, parameters);
}

C_value T_expression::call_builtin(T_context& context, std::span<const C_value> parameters) const {
    if (A_P_print_format) {
        return print_with_format(context, *A_P_print_format, parameters);
    }
    return A_P_builtin->compute(context, parameters);
}

void T_expression::set_expression_value(const C_value& value) {
    if (A_input_text.empty()) {
        A_input_text = value.as_string();
    }
    A_value = value;
    A_type = E_type_value;
    static const T_type_definitions K_no_definitions;
    pre_compute_expression(K_no_definitions);
}

void T_expression::pre_compute_expression(const T_type_definitions& type_definitions) {
    M_TRACE_ENTER("pre_compute_expression", *this);
    if (!A_is_constant) {
        T_frame_data no_frame;
        T_interpret_data no_data;
        T_context context{type_definitions, no_frame, no_data};
        fold(context);
        M_TRACE_LEAVE(*this);
    }
}

void T_expression::fold(T_context& context) {
    if (A_type == E_type_variable) {
        return;
    }
    for (T_expression& operand : A_operands) {
        operand.fold(context);
    }
    if (A_P_builtin != nullptr && !A_operands.empty() && A_operands[0].A_is_constant) {
        A_P_print_format = parse_print_format(*A_P_builtin, A_operands[0].A_value);
    }
    if (A_operation == E_operation_condition && A_operands[0].A_is_constant) {
        A_operands[0].A_value.get_bool();  // a condition that can never be tested is refused now
    }
    if (!std::ranges::all_of(A_operands, &T_expression::A_is_constant)) {
        return;
    }

    if (A_type == E_type_operation) {
        A_value = fold_operation(context);
    } else if (A_type == E_type_function_call && A_P_builtin == nullptr) {
        T_expression_compute_function(context, *A_P_function, A_operands, {}, true);
        return;
    } else if (A_type == E_type_function_call) {
        if (A_P_builtin->depends_on_message) {
            return;
        }
        A_value = compute_function_call(context, {});
    }
    A_is_constant = true;
}

// Between constants "&&" and "||" do not end early, so they always give 0 or 1.
C_value T_expression::fold_operation(T_context& context) const {
    if (A_operation == E_operation_condition) {
        return compute_operation(context, {});
    }
    C_value value = A_operands[0].A_value;
    apply_operation(A_operation, value, A_operands[1].A_value);
    return value;
}

}  // namespace morvane
