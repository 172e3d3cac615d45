// Seam to language/: the records of the model hold expression nodes, so the node is declared here. It
// is built, folded and computed there.
#pragma once

#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/C_value.h"
#include "model/T_context.h"
#include "model/T_lookup_cache.h"

namespace morvane {

struct T_builtin_function;
struct T_printf_format;
struct T_function_definition;

// One node of an expression tree, with its operands. Computing changes nothing in a tree, so it may be
// entered again through a call. Every failure is fatal.
class T_expression {
public:
    enum E_type { E_type_none, E_type_value, E_type_variable, E_type_function_call, E_type_operation };

    enum E_operation {
        E_operation_none,
        E_operation_condition,
        E_operation_logical_and,
        E_operation_logical_or,
        E_operation_bit_and,
        E_operation_bit_or,
        E_operation_bit_xor,
        E_operation_bit_shift_left,
        E_operation_bit_shift_right,
        E_operation_equal,
        E_operation_not_equal,
        E_operation_less_or_equal,
        E_operation_greater_or_equal,
        E_operation_less,
        E_operation_greater,
        E_operation_addition,
        E_operation_subtraction,
        E_operation_pow,
        E_operation_multiply,
        E_operation_divide_float,
        E_operation_divide_c,
        E_operation_modulo,
    };

    // Parses the text and folds every part of it that cannot change.
    void build_expression(const T_type_definitions& type_definitions, const std::string& text);
    // Makes this node a constant.
    void set_expression_value(const C_value& value);

    C_value compute(T_context& context, const T_data_names& names) const;
    // Without packet and without output.
    C_value compute_no_io(const T_type_definitions& type_definitions, T_interpret_data& data) const;
    // Without variables either.
    C_value compute_static(const T_type_definitions& type_definitions) const;

    bool is_defined() const { return A_type != E_type_none; }
    bool is_constant() const { return A_is_constant; }
    bool is_a_variable() const { return A_type == E_type_variable; }
    const std::string& get_input_text() const { return A_input_text; }
    // Each index of the name is an empty "[]".
    const std::string& get_variable_name() const;

    // The node without its operands.
    friend std::ostream& operator<<(std::ostream& os, const T_expression& expression);

private:
    using T_words = std::span<const std::string>;

    void build_expression_str(const T_type_definitions& type_definitions, const std::string& text);
    void build_expression_words(const T_type_definitions& type_definitions, T_words words);
    void build_expression_array(const T_type_definitions& type_definitions, const std::string& word);
    void build_single_word(const T_type_definitions& type_definitions, const std::string& word);
    void build_function_call(const T_type_definitions& type_definitions, T_words words);
    void build_condition_branches(const T_type_definitions& type_definitions, T_words words);

    void pre_compute_expression(const T_type_definitions& type_definitions);
    void fold(T_context& context);
    C_value fold_operation(T_context& context) const;

    C_value compute_variable_array(T_context& context, const T_data_names& names) const;
    C_value compute_operation(T_context& context, const T_data_names& names) const;
    C_value compute_function_call(T_context& context, const T_data_names& names) const;
    C_value call_builtin(T_context& context, std::span<const C_value> parameters) const;

    std::string A_input_text;
    bool A_is_constant = false;
    E_type A_type = E_type_none;
    E_operation A_operation = E_operation_none;
    C_value A_value;  // of a constant node
    std::string A_variable_or_function_name;
    std::vector<T_expression> A_operands;
    // What a call node calls: the built-in when there is one, else the definition. Neither is owned.
    const T_builtin_function* A_P_builtin = nullptr;
    const T_function_definition* A_P_function = nullptr;
    // Of a variable node: what the last lookup of its name found, which the next one starts from. Only a
    // cache, so computing still changes nothing that the tree means.
    mutable T_lookup_cache A_lookup_cache;
    // The format of a print call, when it is a constant: parsed once, when the tree is folded.
    std::shared_ptr<const T_printf_format> A_P_print_format;
};

}  // namespace morvane
