// The builders of definitions and statements, which call each other.
#pragma once

#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>

#include "language/byte_interpret_build_types_read_token.h"
#include "model/T_type_definitions.h"

namespace morvane {

enum E_field_context { E_field_context_bitfield, E_field_context_function_parameter, E_field_context_other };

// What is being read, and into what.
struct T_parser {
    // For the statements of another body.
    T_parser with(E_field_context other_context) const {
        return {is, type_definitions, other_context, return_type};
    }

    std::istream& is;
    T_type_definitions& type_definitions;
    E_field_context field_context = E_field_context_other;
    std::string_view return_type = "void";  // of the enclosing function
};

// A top-level definition whose key word has been read.
struct T_definition_head {
    const std::string& key_word;
    bool must_override;
};

void build_alias(const T_parser& parser, const T_definition_head& head);
void build_const(const T_parser& parser, const T_definition_head& head);
void build_struct(const T_parser& parser, const T_definition_head& head);
void build_enum(const T_parser& parser, const T_definition_head& head);
void build_bitfield(const T_parser& parser, const T_definition_head& head);
void build_switch(const T_parser& parser, const T_definition_head& head);
void build_function(const T_parser& parser, const T_definition_head& head);

// The definitions that every protocol has. Nothing happens when the model has them already.
void build_types_begin(T_type_definitions& type_definitions);
// Resolves the handlers of every field of every definition. An included file leaves that to the main one.
void build_types_finalize(const T_type_definitions& type_definitions, bool is_included);

// When ";" comes next, takes it and declares the name forward.
bool build_forward_declaration(const T_parser& parser, T_type_definitions::E_type_kind type_kind,
                               const std::string& name);

// The bodies that named and inline definitions share, each up to and including its "}".
void build_struct_base(const T_parser& parser, T_struct_definition& struct_definition);
void build_bitfield_unnamed(const T_parser& parser, const std::string& key_word,
                            T_bitfield_definition& bitfield);
void build_switch_unnamed(const T_parser& parser, T_switch_definition& switch_def);
bool is_a_bitfield_key_word(std::string_view word);

// Appends statements up to one of the end words, and returns that word.
std::string build_struct_fields(const T_parser& parser, T_fields& fields,
                                std::initializer_list<std::string_view> end_words = {"}"});

// One statement, whose first word has been read. Returns the word after it when `must_read_next` is
// set, and after an if, which has to look for its else; that word is empty at the end of the stream.
std::string build_field(const T_parser& parser, std::string first_word, T_field_type_name& field,
                        bool must_read_next);

// The readers of the commands' rows (language/command_table.cpp), after the command word.
// A text up to ";", as most commands take.
void build_text_command(const T_parser& parser, T_field_type_name& field);
// "++" or "--".
void build_output(const T_parser& parser, T_field_type_name& field);
// big_endian, little_endian or as_host.
void build_byte_order(const T_parser& parser, T_field_type_name& field);
// A variable's name, then "= EXPRESSION".
void build_set(const T_parser& parser, T_field_type_name& field);
// The name of a function of two parameters that returns nothing, or nothing for no decoder.
void build_decoder(const T_parser& parser, T_field_type_name& field);

// A field or a variable, whose type word is in `field.type`. A constant's name may hold ":".
void build_plain_field(const T_parser& parser, T_field_type_name& field, bool is_const);
// "= EXPRESSION"
void build_value_expression(const T_parser& parser, T_field_type_name& field);
// Takes the specifications and the parameter off the type, and checks what is left.
void post_build_field_base(const T_parser& parser, T_field_type_name_base& field);
// Takes the specifications off the name, and checks what is left.
void build_field_name_specs(T_field_type_name& field, char extra_char);

}  // namespace morvane
