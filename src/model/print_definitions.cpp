#include "model/print_definitions.h"

#include <ostream>

#include "common/bounds.h"

namespace morvane {
namespace {

// "{first=a:second=b}", or the half of it that is set.
void print_pair(std::ostream& os, const char* first_key, const C_value& first, const char* second_key,
                const C_value& second) {
    if (!first.has_text() && !second.has_text()) {
        return;
    }
    os << '{';
    if (first.has_text()) {
        os << first_key << first.as_string() << (second.has_text() ? ":" : "");
    }
    if (second.has_text()) {
        os << second_key << second.as_string();
    }
    os << '}';
}

void print_fields(std::ostream& os, const T_fields& fields) {
    for (const T_field_type_name& field : fields) {
        os << field << '\n';
    }
}

void print_body(std::ostream& os, const T_field_type_name& field) {
    if (field.P_bitfield_inline) {
        os << "bitfield";
    } else if (field.P_switch_inline) {
        os << "switch";
    } else if (field.P_sub_struct) {
        os << "\n{\n" << *field.P_sub_struct << "\n}";
        if (!field.else_fields.empty()) {
            print_fields(os << "\nelse\n{\n", field.else_fields);
            os << '}';
        }
    } else {
        os << " ;";
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const T_field_type_name& field) {
    spend_steps(K_steps_per_trace_line);
    os << (field.is_var ? "var " : "") << field.type;
    print_pair(os, "q=", field.transform_quantum, "o=", field.transform_offset);
    for (const T_field_constraint& constraint : field.constraints) {
        print_pair(os, "min=", constraint.min, "max=", constraint.max);
    }
    if (!field.str_display.empty()) {
        os << "{d=" << field.str_display << '}';
    } else if (!field.str_display_expression.empty()) {
        os << "{de=" << field.str_display_expression << '}';
    }
    if (!field.str_size_or_parameter.empty()) {
        os << '(' << field.str_size_or_parameter << ')';
    }
    os << "    " << field.name;
    if (field.value_expression.is_defined()) {
        os << " = " << field.value_expression.get_input_text();
    }
    print_body(os, field);
    if (!field.fct_parameters.empty()) {
        os << '\n';
    }
    for (const T_expression& argument : field.fct_parameters) {
        os << "fct_parameter : " << argument << '\n';
    }
    return os;
}

std::ostream& operator<<(std::ostream& os, const T_struct_definition& definition) {
    os << "field_struct_idx " << definition.field_struct_idx << "\nprintf_args " << definition.printf_args
       << '\n';
    print_fields(os, definition.fields);
    return os;
}

std::ostream& operator<<(std::ostream& os, const T_enum_definition& definition) {
    for (const T_enum_name_val& symbol : definition.name_vals) {
        os << symbol.name.str() << "    " << symbol.value << '\n';
    }
    return os << definition.bit_size << ' ' << definition.is_signed << ' ' << definition.representation_type;
}

}  // namespace morvane
