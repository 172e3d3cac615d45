#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/byte_interpret_build_types_context.h"
#include "language/byte_interpret_compute_expression.h"

namespace morvane {
namespace {

T_function_parameter::E_direction get_direction(const std::string& word) {
    if (word == "in") {
        return T_function_parameter::E_direction_in;
    }
    if (word == "out") {
        return T_function_parameter::E_direction_out;
    }
    if (word != "in_out") {
        M_FATAL("Bad parameter direction " << word);
    }
    return T_function_parameter::E_direction_in_out;
}

// Only the integer types of whole bytes take an integer argument.
const T_basic_type* get_P_integer_type(const std::string& type) {
    const T_basic_type* P_type = get_P_basic_type(type);
    const bool is_integer = P_type != nullptr && (type.starts_with("int") || type.starts_with("uint"));
    return is_integer && P_type->bit_size % 8 == 0 ? P_type : nullptr;
}

// "DIRECTION TYPE NAME", and perhaps "= DEFAULT".
void build_parameter(const T_parser& parser, const std::string& text, T_function_definition& function_def) {
    std::vector<std::string> parameter_type_name;
    string_to_words(text, parameter_type_name, E_parser_cfg_words);
    const bool has_default = parameter_type_name.size() == 5;
    if (parameter_type_name.size() != 3 && !has_default) {
        M_FATAL("Bad function parameters specification (" << text << ")");
    }
    if (!has_default && function_def.parameters.size() > function_def.nb_of_mandatory_parameters) {
        M_FATAL("No default value for parameter (" << text << ")");
    }

    T_function_parameter parameter;
    parameter.direction = get_direction(parameter_type_name[0]);
    parameter.type = parser.type_definitions.get_final_type(parameter_type_name[1]);
    parameter.name = parameter_type_name[2];
    post_build_field_base(parser.with(E_field_context_function_parameter), parameter);
    parameter.P_integer_type = get_P_integer_type(parameter.type);

    if (has_default) {
        if (parameter.direction != T_function_parameter::E_direction_in) {
            M_FATAL("Default value is possible only with in parameter (" << text << ")");
        }
        M_CHECK_EQ(parameter_type_name[3], "=");
        const C_value value = compute_expression_static(parser.type_definitions, parameter_type_name[4]);
        parser.type_definitions.check_parameter_value(parameter, value);
        parameter.set_default_value(value);
    }
    function_def.add_parameter(std::move(parameter));
}

// Returns the function's name.
std::string build_function_prototype(const T_parser& parser, T_function_definition& function_def) {
    M_TRACE_ENTER("build_function_prototype", "");
    std::string function_name;
    M_CHECK_AS("read_token_type_simple (is, function_def.return_type)",
               read_token_type_simple(parser.is, function_def.return_type));
    M_CHECK_AS("read_token_type_simple (is, function_name)",
               read_token_type_simple(parser.is, function_name));
    build_types_context_type_name_begin(function_name);

    std::vector<std::string> parameters;
    M_CHECK_AS("read_token_parameters_vector(is, parameters)",
               read_token_parameters_vector(parser.is, parameters));
    for (const std::string& text : parameters) {
        build_parameter(parser, text, function_def);
    }
    build_types_context_type_name_end(function_name);
    return function_name;
}

void build_function_after_prototype(const T_parser& parser, const T_definition_head& head,
                                    const std::string& function_name, T_function_definition& function_def) {
    M_TRACE_ENTER("build_function_after_prototype", "");
    build_types_context_type_name_begin(function_name);
    read_token_key_word_specified(parser.is, {"{"});
    build_struct_fields({parser.is, parser.type_definitions, E_field_context_other, function_def.return_type},
                        function_def.body);
    parser.type_definitions.check_new_type_name(function_name, T_type_definitions::E_type_function,
                                                head.must_override);
    parser.type_definitions.map_function_definition[function_name] = std::move(function_def);
    build_types_context_type_name_end(function_name);
}

}  // namespace

void build_function(const T_parser& parser, const T_definition_head& head) {
    M_TRACE_ENTER("build_function", "");
    T_function_definition function_def;
    const std::string function_name = build_function_prototype(parser, function_def);
    build_function_after_prototype(parser, head, function_name, function_def);
}

}  // namespace morvane
