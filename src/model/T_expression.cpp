/*
 * Gives checked access to a variable node's name and writes one node as a line of text for output.
 * The names of node types and operations come from two tables that are indexed directly by the
 * enumerators.
 */
#include "model/T_expression.h"

#include <ostream>

namespace morvane {
namespace {

// In the order of E_type. An enumerator added there needs its name at the same position here, or
// later ones print wrongly and the last reads past the end.
constexpr const char* K_type_names[] = {"none", "value", "variable", "function_call", "operation"};

// In the order of E_operation, with the same rule: E_operation_condition is 1 and picks
// "condition".
constexpr const char* K_operation_names[] = {"none",
                                             "condition",
                                             "logical_and",
                                             "logical_or",
                                             "bit_and",
                                             "bit_or",
                                             "bit_xor",
                                             "bit_shift_left",
                                             "bit_shift_right",
                                             "equal",
                                             "not_equal",
                                             "less_or_equal",
                                             "greater_or_equal",
                                             "less",
                                             "greater",
                                             "addition",
                                             "subtraction",
                                             "pow",
                                             "multiply",
                                             "divide_float",
                                             "divide_c",
                                             "modulo"};

}  // namespace

const std::string& T_expression::get_variable_name() const {
    // The member also holds the function name of a call node, which must not be taken for a
    // variable.
    M_CHECK(is_a_variable());
    return A_variable_or_function_name;
}

std::ostream& operator<<(std::ostream& os, const T_expression& expression) {
    os << "input=" << expression.A_input_text << "  ";
    // The value has a meaning in a constant node alone, so other nodes leave it out.
    if (expression.A_is_constant) {
        os << "value=" << expression.A_value.as_string() << "  ";
    }
    os << "type=" << K_type_names[expression.A_type] << "  ";
    if (!expression.A_variable_or_function_name.empty()) {
        os << "variable_or_function_name=" << expression.A_variable_or_function_name << "  ";
    }
    if (expression.A_operation != T_expression::E_operation_none) {
        os << "operation=" << K_operation_names[expression.A_operation] << "  ";
    }
    // Each part ends in two spaces, the last one too. A variable x that is not constant gives
    // "input=x  type=variable  variable_or_function_name=x  ".
    return os;
}

}  // namespace morvane
