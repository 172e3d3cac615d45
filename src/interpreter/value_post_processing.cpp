#include "interpreter/value_post_processing.h"

#include "language/byte_interpret_compute_expression.h"

namespace morvane {
namespace {

constexpr const char* K_this = "this";

// A record that is removed again as soon as the expression is computed.
template <class T_compute>
C_value compute_with_this(T_interpret_data& data, const C_value& value, const T_compute& compute) {
    const int this_idx = data.add_read_variable(K_this, value);
    C_value result = compute();
    data.sup_read_variable(this_idx);
    return result;
}

}  // namespace

bool check_value(const T_type_definitions& type_definitions, T_interpret_data& data, const C_value& value,
                 const T_field_type_name_base& field, T_attribute_value& attribute) {
    attribute.set_value_keep_error(value);
    return check_held_value(type_definitions, data, field, attribute);
}

bool check_held_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                      const T_field_type_name_base& field, T_attribute_value& attribute) {
    attribute.reset_text_as_read();
    if (!field.has_post_treatment()) {
        return true;
    }
    return post_treat_held_value(type_definitions, data, field, attribute);
}

bool post_treat_held_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                           const T_field_type_name_base& field, T_attribute_value& attribute) {
    std::string error;
    const bool ok = post_treatment(type_definitions, data, field, attribute.get_value(), error);
    if (!ok) {
        attribute.set_error(std::move(error));
    }
    return ok;
}

std::string check_and_format_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                                   const C_value& value, const T_field_type_name_base& field,
                                   T_attribute_value& attribute, bool& ok) {
    ok = check_value(type_definitions, data, value, field, attribute);
    return attribute.as_display_string();
}

bool post_treatment(const T_type_definitions& type_definitions, T_interpret_data& data,
                    const T_field_type_name_base& field, C_value& value, std::string& error) {
    if (field.no_statement.has_text() && value == field.no_statement) {
        value.set_str(std::string("No_Statement"));
        return true;
    }
    apply_transform(type_definitions, data, field, value);
    apply_display(type_definitions, data, field, value);
    return check_constraints(type_definitions, data, field, value, error);
}

void apply_transform(const T_type_definitions& type_definitions, T_interpret_data& data,
                     const T_field_type_name_base& field, C_value& value) {
    if (!field.has_transform()) {
        return;
    }
    // The expression sees the value as it was read, and its result replaces it; the quantum and the
    // offset act in place.
    if (field.transform_expression.is_defined()) {
        C_value transformed = compute_with_this(
            data, value, [&] { return field.transform_expression.compute_no_io(type_definitions, data); });
        value = std::move(transformed);
    }
    if (field.transform_quantum.has_text()) {
        value *= field.transform_quantum;
    }
    if (field.transform_offset.has_text()) {
        value += field.transform_offset;
    }
    // A transformed number is computed: its field is registered signed, and so it reads.
    value.set_shown_unsigned(false);
}

void apply_display(const T_type_definitions& type_definitions, T_interpret_data& data,
                   const T_field_type_name_base& field, C_value& value) {
    if (!field.str_display.empty()) {
        value.format(field.str_display);
    } else if (!field.str_display_expression.empty()) {
        const C_value shown = compute_with_this(data, value, [&] {
            return compute_expression_no_io(type_definitions, data, field.str_display_expression,
                                            field.kept_display_expression);
        });
        value.set_str(shown.get_str());
    }
}

bool check_constraints(const T_type_definitions& type_definitions, T_interpret_data& data,
                       const T_field_type_name_base& field, const C_value& value, std::string& error) {
    // The entries are meant in ascending order: a value under a min is refused at once, and one that
    // holds under a max needs no later entry.
    for (const T_field_constraint& constraint : field.constraints) {
        if (constraint.min.has_text()) {
            if (value < constraint.min) {
                error.append(error.empty() ? "ERROR" : " and")
                    .append(" is < to ")
                    .append(constraint.min.as_string());
                return false;
            }
            error.clear();
        }
        if (constraint.max.has_text()) {
            if (!(value > constraint.max)) {
                break;
            }
            error = "ERROR is > to " + constraint.max.as_string();
        }
    }
    if (!error.empty()) {
        return false;
    }

    if (value.get_type() == C_value::E_type_string && !field.str_size_or_parameter.empty()) {
        const C_value max_size = compute_expression_no_io(type_definitions, data, field.str_size_or_parameter,
                                                          field.kept_size_or_parameter);
        if (value.get_str().size() > static_cast<std::uint64_t>(max_size.get_int())) {
            error = "ERROR length > to " + field.str_size_or_parameter;
            return false;
        }
    }
    return true;
}

bool check_enum_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                      const C_value& value, std::span<const T_enum_name_val> name_vals,
                      const T_field_type_name_base& field, T_attribute_value& attribute) {
    attribute.set_value_keep_error(value);
    return check_held_enum_value(type_definitions, data, name_vals, field, attribute);
}

bool check_held_enum_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                           std::span<const T_enum_name_val> name_vals, const T_field_type_name_base& field,
                           T_attribute_value& attribute) {
    C_value& symbol_value = attribute.get_value();
    apply_transform(type_definitions, data, field, symbol_value);

    const std::int64_t number = symbol_value.get_int();
    for (const T_enum_name_val& name_val : name_vals) {
        if (name_val.value == number) {
            symbol_value.set_str(name_val.name);
            apply_display(type_definitions, data, field, symbol_value);
            std::string error;
            const bool ok = check_constraints(type_definitions, data, field, symbol_value, error);
            if (!ok) {
                attribute.set_error(std::move(error));
            }
            return ok;
        }
    }
    attribute.set_error("ERROR unknown enum value");
    return false;
}

bool name_held_enum_value(std::span<const T_enum_name_val> name_vals, T_attribute_value& attribute) {
    C_value& symbol_value = attribute.get_value();
    const std::int64_t number = symbol_value.get_int();
    for (const T_enum_name_val& name_val : name_vals) {
        if (name_val.value == number) {
            symbol_value.set_str(name_val.name);
            return true;
        }
    }
    attribute.set_error("ERROR unknown enum value");
    return false;
}

std::string get_enum_value_text(const T_type_definitions& type_definitions, T_interpret_data& data,
                                const C_value& value, std::span<const T_enum_name_val> name_vals,
                                const T_field_type_name_base& field, T_attribute_value& attribute, bool& ok) {
    ok = check_enum_value(type_definitions, data, value, name_vals, field, attribute);
    return attribute.as_display_string();
}

}  // namespace morvane
