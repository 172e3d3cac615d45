// One statement of a body. It is stored, not executed: its key word becomes the record's type, which
// the interpreter's handler resolution has to know too.
#include <algorithm>

#include "common/trace.h"
#include "language/build_definitions.h"
#include "language/command_table.h"

namespace morvane {
namespace {

void end_command(const T_parser& parser, T_field_type_name& field) {
    for (std::string* P_spec : {&field.str_spec_name, &field.str_spec_filter, &field.str_spec_desc}) {
        if (P_spec->empty()) {
            *P_spec = field.name;
        }
    }
    read_token_end_of_statement(parser.is);
}

void read_command_text(const T_parser& parser, T_field_type_name& field) {
    M_CHECK_AS(field.type == "chrono" ? "read_token_expression_any(is, field_type_name.name)"
                                      : "read_token_expression_any (is, field_type_name.name)",
               read_token_expression_any(parser.is, field.name));
}

void build_return(const T_parser& parser, T_field_type_name& field) {
    if (parser.return_type != "void") {
        read_command_text(parser, field);
        if (field.name == ";") {
            M_FATAL("No return value, expecting a " << parser.return_type);
        }
        field.return_expression.build_expression(parser.type_definitions, field.name);
    }
    end_command(parser, field);
}

void refuse_former_command(const T_parser&, T_field_type_name& field) {
    M_FATAL(field.type << " is no more available. Replace it by "
                       << (field.type == "move_position" ? "move_position_bits or " : "") << field.type
                       << "_bytes");
}

void build_call(const T_parser& parser, T_field_type_name& field) {
    M_CHECK_AS("read_token_function_name(is, field_type_name.name)",
               read_token_function_name(parser.is, field.name));
    if (!parser.type_definitions.is_a_function(field.name)) {
        M_FATAL(field.name << " is not a known function");
    }
    std::vector<std::string> arguments;
    M_CHECK_AS("read_token_parameters_vector(is, fct_parameters_vector, E_parser_cfg_parameters)",
               read_token_parameters_vector(parser.is, arguments, E_parser_cfg_parameters));
    for (const std::string& argument : arguments) {
        field.fct_parameters.emplace_back().build_expression(parser.type_definitions, argument);
    }
    end_command(parser, field);
}

void end_inline_definition(const T_parser& parser, T_field_type_name& field, bool may_be_unnamed) {
    M_CHECK_AS("read_token_field_name (is, field_type_name.name)",
               read_token_field_name(parser.is, field.name));
    if (!field.name.empty() || !may_be_unnamed) {
        build_field_name_specs(field, '\0');
    }
    end_command(parser, field);
}

void build_inline_struct(const T_parser& parser, T_field_type_name& field) {
    build_struct_base(parser, field.P_sub_struct.reset());
    end_inline_definition(parser, field, false);
}

void build_inline_bitfield(const T_parser& parser, T_field_type_name& field) {
    build_bitfield_unnamed(parser, field.type, field.P_bitfield_inline.reset());
    field.type = "bitfield";
    end_inline_definition(parser, field, true);
}

// "switch (x)" or "switch(x)"
std::string read_discriminant(const T_parser& parser, const std::string& type_word) {
    std::string parameter = type_word.substr(std::string_view("switch").size());
    if (parameter.empty()) {
        M_CHECK_AS("read_token_right_any (is, inline_switch_parameter)",
                   read_token_right_any(parser.is, parameter));
        if (!parameter.starts_with('(')) {
            M_FATAL("expecting (parameter) for inline switch " << type_word);
        }
    }
    if (parameter.size() < 3 || !parameter.ends_with(')')) {
        M_FATAL("invalid parameter for inline switch " << type_word);
    }
    return parameter.substr(1, parameter.size() - 2);
}

void build_inline_switch(const T_parser& parser, T_field_type_name& field) {
    T_switch_definition& switch_def = field.P_switch_inline.reset();
    switch_def.is_switch_expr = field.type == "switch_expr";
    if (!switch_def.is_switch_expr) {
        field.str_size_or_parameter = read_discriminant(parser, field.type);
    }
    field.type = "switch";
    build_switch_unnamed(parser, switch_def);
}

void build_condition(const T_parser& parser, T_field_type_name& field) {
    M_CHECK_AS("read_token_expression_parenthesis (is, field_type_name.name)",
               read_token_expression_parenthesis(parser.is, field.name));
    field.control_expression.build_expression(parser.type_definitions, field.name);
}

void build_body(const T_parser& parser, T_fields& fields) {
    read_token_key_word_specified(parser.is, {"{"});
    build_struct_fields(parser, fields);
}

void build_control(const T_parser& parser, T_field_type_name& field) {
    build_condition(parser, field);
    build_body(parser, field.P_sub_struct.reset().fields);
}

void build_do_while(const T_parser& parser, T_field_type_name& field) {
    build_body(parser, field.P_sub_struct.reset().fields);
    read_token_key_word_specified(parser.is, {"while"});
    field.type = "do_while";
    build_condition(parser, field);
    read_token_end_of_statement(parser.is);
}

struct T_statement {
    std::string_view key_word;
    void (*build)(const T_parser& parser, T_field_type_name& field);
};

constexpr T_statement K_statements[] = {
    {"deep_break", end_command},
    {"deep_continue", end_command},
    {"break", end_command},
    {"continue", end_command},
    {"return", build_return},
    {"move_position", refuse_former_command},
    {"check_eof_distance", refuse_former_command},
    {"call", build_call},
    {"struct", build_inline_struct},
    {"switch", build_inline_switch},
    {"switch_expr", build_inline_switch},
    {"if", build_control},
    {"while", build_control},
    {"loop_size_bytes", build_control},
    {"loop_size_bits", build_control},
    {"loop_nb_times", build_control},
    {"do", build_do_while},
    {"loop_size", refuse_former_command},
};

// Leaves the word after the prefixes in `word`. True when the statement is a constant.
bool build_prefixes(std::istream& is, std::string& word, T_field_type_name& field) {
    const auto take = [&](std::string_view prefix) {
        if (word != prefix) {
            return false;
        }
        M_CHECK_AS("read_token_left_any (is, first_word)", read_token_left_any(is, word));
        return true;
    };
    field.must_forget = take("forget");
    field.output_level_delta = take("hide") ? -1 : static_cast<int>(take("show"));
    const bool is_const = take("const");
    const bool is_var = take("var");
    field.is_var = is_const || is_var;
    return is_const;
}

std::string read_next_word(std::istream& is) {
    std::string word;
    return read_token_left_any(is, word) ? word : "";
}

}  // namespace

void build_text_command(const T_parser& parser, T_field_type_name& field) {
    read_command_text(parser, field);
    end_command(parser, field);
}

void build_output(const T_parser& parser, T_field_type_name& field) {
    field.name = read_token_key_word_specified(parser.is, {"++", "--"});
    end_command(parser, field);
}

void build_byte_order(const T_parser& parser, T_field_type_name& field) {
    field.name = read_token_key_word_specified(parser.is, {"big_endian", "little_endian", "as_host"});
    end_command(parser, field);
}

void build_set(const T_parser& parser, T_field_type_name& field) {
    M_CHECK_AS("read_token_left_any(is, field_type_name.name)", read_token_left_any(parser.is, field.name));
    build_value_expression(parser, field);
    end_command(parser, field);
}

void build_decoder(const T_parser& parser, T_field_type_name& field) {
    M_CHECK_AS("read_token_function_name (is, decoder_function_name)",
               read_token_function_name(parser.is, field.name));
    if (!field.name.empty()) {
        const T_function_definition* P_function = parser.type_definitions.get_P_function(field.name);
        if (P_function == nullptr) {
            M_FATAL(field.name << " is not a function.");
        }
        if (P_function->parameters.size() != 2) {
            M_FATAL(field.name << " must have 2 parameters.");
        }
        if (!P_function->is_void()) {
            M_FATAL(field.name << " must not return anything.");
        }
    }
    end_command(parser, field);
}

std::string build_field(const T_parser& parser, std::string first_word, T_field_type_name& field,
                        bool must_read_next) {
    M_TRACE_ENTER("build_field", first_word);
    M_CHECK_NOT_EMPTY(first_word);
    const bool is_const = build_prefixes(parser.is, first_word, field);
    field.type = parser.type_definitions.get_final_type(first_word);
    const bool is_if = field.type == "if";

    const T_command* P_command = find_command(field.type);
    const T_statement* P_statement = std::ranges::find(K_statements, field.type, &T_statement::key_word);
    if (P_command != nullptr && P_command->read != nullptr) {
        P_command->read(parser, field);
    } else if (P_statement != std::end(K_statements)) {
        P_statement->build(parser, field);
    } else if (is_a_bitfield_key_word(field.type)) {
        build_inline_bitfield(parser, field);
    } else if (field.type.starts_with("switch(")) {
        build_inline_switch(parser, field);
    } else {
        build_plain_field(parser, field, is_const);
    }
    if (field.is_var && !field.value_expression.is_defined()) {
        M_FATAL("var could not be use for a command ...");
    }

    if (is_if) {
        if (std::string word = read_next_word(parser.is); word != "else") {
            return word;
        }
        build_body(parser, field.else_fields);
    }
    return must_read_next ? read_next_word(parser.is) : "";
}

}  // namespace morvane
