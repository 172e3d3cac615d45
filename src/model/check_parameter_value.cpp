#include "model/T_type_definitions.h"

namespace morvane {
namespace {

void check_type(bool is_accepted, const char* kind, const T_function_parameter& parameter) {
    if (!is_accepted) {
        M_FATAL(kind << " value for parameter " << parameter.name << ". Expecting " << parameter.type);
    }
}

}  // namespace

void T_type_definitions::check_parameter_value(const T_function_parameter& parameter,
                                               const C_value& value) const {
    const std::string_view type = parameter.type;
    if (type == "any") {
        return;
    }
    switch (value.get_type()) {
        case C_value::E_type_float:
            return check_type(type == "float32" || type == "float64", "Float", parameter);
        case C_value::E_type_string:
            return check_type(type == "string", "String", parameter);
        case C_value::E_type_msg:
            return check_type(type == "msg", "msg", parameter);
        default:
            break;
    }

    if (parameter.P_integer_type != nullptr) {
        if (parameter.P_integer_type->narrow(value.get_int()) != value.get_int()) {
            M_FATAL("Overflow value " << value.get_int() << " on parameter " << type << ' '
                                      << parameter.name);
        }
    } else if (type != "pointer") {
        const T_enum_definition* P_enum = get_P_enum(type);
        check_type(P_enum != nullptr, "Integer", parameter);
        if (P_enum->get_name_val(value.get_int()).name.empty()) {
            M_FATAL("Bad integer value " << value.get_int() << " for parameter " << type << ' '
                                         << parameter.name);
        }
    }
}

}  // namespace morvane
