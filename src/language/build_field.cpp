// Fields and variables: a type with its specifications and dimensions, and a name.
#include <algorithm>

#include "common/get_number.h"
#include "common/text_tools.h"
#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/field_specifications.h"

namespace morvane {
namespace {

constexpr std::string_view K_bad_field_names[] = {"}",     "{",      "struct", "switch", "alias",
                                                  "enum8", "enum16", "enum24", "enum32", "include"};

// Takes a bracketed end off the type, whose rest may be an alias with more such ends.
bool take_off_type(const T_type_definitions& type_definitions, T_field_type_name_base& field, char open,
                   char close, std::string& inside) {
    std::string before;
    if (split_at_last_matching_brackets(field.type, open, close, before, inside) != E_split_found) {
        return false;
    }
    field.type = type_definitions.get_final_type(before);
    return true;
}

void build_dimensions(const T_type_definitions& type_definitions, T_field_type_name& field) {
    for (std::string inside; take_off_type(type_definitions, field, '[', ']', inside);) {
        T_array_dimension dimension;
        if (inside != "*" && inside != "+") {
            dimension.size_expression.build_expression(type_definitions, inside);
        } else if (field.array_dimensions.empty()) {
            dimension.kind =
                inside == "*" ? T_array_dimension::E_kind_any : T_array_dimension::E_kind_at_least_one;
        } else {
            M_FATAL("[*] or [+] are only accepted on the last array level");
        }
        field.array_dimensions.push_back(std::move(dimension));
    }
    std::ranges::reverse(field.array_dimensions);
}

bool is_accepted_type(const T_parser& parser, const std::string& type) {
    return parser.type_definitions.is_a_type_name(type) || type == "uint64" ||
           (parser.field_context == E_field_context_function_parameter &&
            (type == "any" || type == "pointer")) ||
           (parser.field_context == E_field_context_bitfield && get_number_after("uint", type, nullptr));
}

int get_basic_type_bit_size(const T_type_definitions& type_definitions, const std::string& type) {
    if (const T_enum_definition* P_enum = type_definitions.get_P_enum(type)) {
        return P_enum->bit_size;
    }
    if (const T_basic_type* P_basic_type = get_P_basic_type(type)) {
        return P_basic_type->bit_size;
    }
    std::int32_t size = 0;
    return get_number_after("uint", type, &size) || get_number_after("int", type, &size) ? size : -1;
}

}  // namespace

void build_value_expression(const T_parser& parser, T_field_type_name& field) {
    read_token_key_word_specified(parser.is, {"="});
    std::string text;
    M_CHECK_AS("read_token_expression_any(is, new_expression)", read_token_expression_any(parser.is, text));
    field.value_expression.build_expression(parser.type_definitions, text);
}

void build_plain_field(const T_parser& parser, T_field_type_name& field, bool is_const) {
    M_CHECK_AS("read_token_field_name (is, field_type_name.name)",
               read_token_field_name(parser.is, field.name));
    if (std::ranges::find(K_bad_field_names, field.name) != std::end(K_bad_field_names)) {
        M_FATAL("Bad field name " << field.name << " for field type " << field.type);
    }
    field.type_as_written = field.type;
    if (field.is_var) {
        build_value_expression(parser, field);
    } else if (field.type == "msg") {
        M_FATAL("msg must always be var (" << field.name << ")");
    }
    read_token_end_of_statement(parser.is);

    build_dimensions(parser.type_definitions, field);
    post_build_field_base(parser, field);
    if (!field.name.empty()) {
        build_field_name_specs(field, is_const ? ':' : '\0');
    }
}

void post_build_field_base(const T_parser& parser, T_field_type_name_base& field) {
    M_TRACE_ENTER("post_build_field_base", field.type << "  " << field.name);
    if (field.type == "padding_bits" || field.type == "msg") {
        return;
    }
    T_type_definitions& type_definitions = parser.type_definitions;
    for (std::string inside;;) {
        if (take_off_type(type_definitions, field, '{', '}', inside)) {
            M_TRACE("specification=" << inside);
            set_field_specification(type_definitions, field, inside);
        } else if (take_off_type(type_definitions, field, '(', ')', inside)) {
            M_TRACE("parameter=" << inside);
            set_field_size_or_parameter(type_definitions, field, inside);
        } else {
            break;
        }
    }

    if (!is_accepted_type(parser, field.type)) {
        M_FATAL("Unexpected field type " << field.type << " (" << field.type_as_written << ")");
    }
    if (field.str_size_or_parameter.empty() &&
        (is_a_raw_type(field.type) || type_definitions.is_a_plain_switch(field.type))) {
        M_FATAL("Empty () for " << field.type);
    }
    field.basic_type_bit_size = get_basic_type_bit_size(type_definitions, field.type);
}

void build_field_name_specs(T_field_type_name& field, char extra_char) {
    for (std::string block;
         split_at_last_matching_brackets(field.name, '{', '}', field.name, block) == E_split_found;) {
        M_TRACE("specification=" << block);
        if (!set_field_name_specification(field, block)) {
            M_FATAL("Unexpected parameter (" << block << ") inside field name.");
        }
    }
    if (!is_a_valid_name(field.name, extra_char)) {
        M_FATAL("Unexpected field name ("
                << field.name << ") only alphanumeric and _ accepted. Must not start by a number.");
    }
}

}  // namespace morvane
