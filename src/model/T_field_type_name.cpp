#include "model/T_field_type_name.h"

#include <algorithm>

#include "common/bounds.h"

namespace morvane {

bool T_field_type_name::must_be_float() const {
    const bool is_linear = transform_quantum.has_text() || transform_offset.has_text();
    return transform_expression_type == C_value::E_type_float ||
           transform_quantum.get_type() == C_value::E_type_float ||
           transform_offset.get_type() == C_value::E_type_float ||
           (type.starts_with("float") && (is_linear || value_expression.is_defined()));
}

bool T_field_type_name::must_be_integer() const {
    return !must_be_float() &&
           (has_transform() || (value_expression.is_defined() && !type.starts_with("string")));
}

bool T_enum_definition::get_value(std::string_view symbol, std::int64_t& value) const {
    spend_steps_on_bytes(name_vals.size());
    const auto found = std::ranges::find_if(
        name_vals, [&](const T_enum_name_val& entry) { return entry.name.str() == symbol; });
    if (found == name_vals.end()) {
        return false;
    }
    value = found->value;
    return true;
}

const T_enum_name_val& T_enum_definition::get_name_val(std::int64_t value) const {
    static const T_enum_name_val K_no_symbol;
    const auto found = std::ranges::find(name_vals, value, &T_enum_name_val::value);
    spend_steps_on_bytes(found - name_vals.begin());
    return found == name_vals.end() ? K_no_symbol : *found;
}

void T_function_parameter::set_default_value(const C_value& value) {
    default_value = value;
    has_default_value = true;
}

void T_function_definition::add_parameter(T_function_parameter parameter) {
    if (!parameter.has_default_value) {
        ++nb_of_mandatory_parameters;
    }
    parameters.push_back(std::move(parameter));
}

}  // namespace morvane
