/*
 * Feeds statements as text to the type builder and compares the field records that come out, or
 * the fatal text when a statement is refused. The fixture first builds a few types and functions,
 * then wraps each snippet in a struct with a new name, so that one test can parse many snippets
 * into the same definitions. Accepted snippets are looked at through the fields of that struct.
 * Refused ones go through a helper that first empties the shared context, and their message must
 * match in full.
 */
#include "language_test_support.h"

namespace morvane::testing {
namespace {

// Statements read as the body of a struct of their own.
class Statement_parser : public Language_test {
protected:
    // f3 and f_ret each break one rule for a decoder: f3 has three parameters, f_ret has two but
    // returns a value. switch_header begins like a key word to show that whole words are compared.
    Statement_parser() {
        build(R"(enum4 T_e { A 0 B 1 }
                 struct T_struct { uint8 x ; }
                 struct switch_header { uint8 x ; }
                 switch T_switch T_e { case A : uint8 a ; }
                 switch_expr T_switch_expr { case (1) : uint8 a ; }
                 function void f (in uint8 a, in uint8 b = 0) { }
                 function void f3 (in frame frame, in uint8 a, in uint8 b) { }
                 function uint8 f_ret (in frame frame, in uint8 a) { return a ; })");
    }

    const T_fields& parse(const std::string& statements) {
        // The counter moves before the build, so a refused body uses up its name too and the next
        // one cannot clash with it.
        const std::string name = "T_body_" + std::to_string(++A_nb_of_bodies);
        build("struct " + name + " { " + statements + " }");
        return A_definitions.get_P_struct(name)->fields;
    }
    const T_field_type_name& parse_one(const std::string& statement) {
        const T_fields& fields = parse(statement);
        // An ASSERT macro needs a void function, so a wrong count is reported and the call goes
        // on; front() needs at least one field.
        EXPECT_EQ(fields.size(), 1u) << statement;
        return fields.front();
    }
    std::string get_parse_fatal_text(const std::string& statements) {
        // A refused parse leaves its struct open in the context. Without the reset, the next begin
        // would stop with "prev kind not ended" in place of the expected message.
        build_types_context_reset();
        return get_fatal_text([&] { parse(statements); });
    }

    int A_nb_of_bodies = 0;
};

TEST_F(Statement_parser, commands_keep_their_key_word_and_text) {
    // Each row holds the statement, then the expected type and name. The text between key word and
    // semicolon becomes the name as one piece, with the parentheses and quotes of print; nil and
    // "" both give decoder an empty name.
    constexpr std::tuple<const char*, const char*, const char*> K_rows[] = {
        {"break ;", "break", ""},
        {"continue ;", "continue", ""},
        {"deep_break ;", "deep_break", ""},
        {"deep_continue ;", "deep_continue", ""},
        {"return ;", "return", ""},
        {R"(print ("%d items", x) ;)", "print", R"(("%d items", x))"},
        {"debug_print here ;", "debug_print", "here"},
        {"chat hello world ;", "chat", "hello world"},
        {"note n ;", "note", "n"},
        {"warning w ;", "warning", "w"},
        {"error e ;", "error", "e"},
        {"fatal f ;", "fatal", "f"},
        {"output ++ ;", "output", "++"},
        {"output -- ;", "output", "--"},
        {"byte_order little_endian ;", "byte_order", "little_endian"},
        {"byte_order as_host ;", "byte_order", "as_host"},
        {"save_position p ;", "save_position", "p"},
        {"goto_position p ;", "goto_position", "p"},
        {"move_position_bytes 2 ;", "move_position_bytes", "2"},
        {"move_position_bits -3 ;", "move_position_bits", "-3"},
        {"check_eof_distance_bytes 4 ;", "check_eof_distance_bytes", "4"},
        {"check_eof_distance_bits 4 ;", "check_eof_distance_bits", "4"},
        {"chrono start ;", "chrono", "start"},
        {"decoder nil ;", "decoder", ""},
        {R"(decoder "" ;)", "decoder", ""},
        {"decoder decoder_utf8 ;", "decoder", "decoder_utf8"},
    };
    for (const auto& [text, type, name] : K_rows) {
        const T_field_type_name& field = parse_one(text);
        EXPECT_EQ(field.type, type) << text;
        EXPECT_EQ(field.name, name) << text;
        // A command is shown under its text.
        EXPECT_EQ(field.str_spec_name, name) << text;
        EXPECT_EQ(field.str_spec_filter, name) << text;
    }
}

TEST_F(Statement_parser, calls_sets_and_returns_build_their_expressions) {
    const T_field_type_name& call = parse_one("call f (1, 2 + 3) ;");
    EXPECT_EQ(call.name, "f");
    ASSERT_EQ(call.fct_parameters.size(), 2u);
    // Arguments are split at the comma and each becomes an expression: the second, 2 + 3, gives 5
    // without any message being read.
    EXPECT_EQ(call.fct_parameters[1].compute_static(A_definitions).as_string(), "5");

    const T_field_type_name& set = parse_one("set x[1] = 4 * 2 ;");
    EXPECT_EQ(set.type, "set");
    // No x exists in this struct: the target is kept as text, index included, and is not looked up
    // while parsing.
    EXPECT_EQ(set.name, "x[1]");
    EXPECT_EQ(set.value_expression.compute_static(A_definitions).as_string(), "8");

    // f_ret comes from the constructor: return takes an expression here because the function has a
    // return type.
    const T_function_definition& function = A_definitions.get_function("f_ret");
    ASSERT_EQ(function.body.size(), 1u);
    EXPECT_EQ(function.body[0].type, "return");
    EXPECT_TRUE(function.body[0].return_expression.is_defined());
}

TEST_F(Statement_parser, refusals_of_commands) {
    // The var rows cover a command, a control structure and an inline struct: var is for fields,
    // and all three give one message.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"output + ;", "Expecting ++ or -- and found +"},
        {"byte_order big ;", "Expecting big_endian or little_endian or as_host and found big"},
        {"move_position 3 ;",
         "move_position is no more available. Replace it by move_position_bits or move_position_bytes"},
        {"check_eof_distance 3 ;",
         "check_eof_distance is no more available. Replace it by check_eof_distance_bytes"},
        {"loop_size 3 { }", "loop_size is no more available. Replace it by loop_size_bytes"},
        {"call g () ;", "g is not a known function"},
        // The function name is a simple word: without a blank, the arguments are part of it.
        {"call f(1) ;", "f(1) is not a known function"},
        {"call f 1 ;", "Expecting ( and ) for function parameters 1"},
        {"set x 3 ;", "Expecting = and found 3"},
        {"decoder zz ;", "zz is not a function."},
        {"decoder f3 ;", "f3 must have 2 parameters."},
        {"decoder f_ret ;", "f_ret must not return anything."},
        {"var print (\"x\") ;", "var could not be use for a command ..."},
        {"var if (1) { }", "var could not be use for a command ..."},
        {"var struct { uint8 a ; } s ;", "var could not be use for a command ..."},
    };
    for (const auto& [text, message] : K_rows) {
        EXPECT_EQ(get_parse_fatal_text(text), message) << text;
    }
    // Needs a whole function, since a return in a struct body has no return type to check against;
    // hence the direct build.
    EXPECT_EQ(get_build_fatal_text("function uint8 g () { return ; }"), "No return value, expecting a uint8");
}

TEST_F(Statement_parser, control_structures_own_their_bodies) {
    const T_fields& fields = parse(
        "if (a > 1) { uint8 x ; uint8 y ; } else { uint8 z ; } "
        "if a { } uint8 after ; "
        "while (x < 3) { break ; } "
        "loop_size_bytes 4 { uint8 l ; } "
        "loop_size_bits 32 { } "
        "loop_nb_times 3 { } "
        "do { uint8 d ; } while (d != 0) ;");
    // Eight fields result, since the else block is stored in its if and the while after do closes
    // that field.
    ASSERT_EQ(fields.size(), 8u);
    const T_field_type_name& if_else = fields[0];
    EXPECT_EQ(if_else.type, "if");
    // The condition is kept twice: as text with its parentheses, for the name, and as an
    // expression.
    EXPECT_EQ(if_else.name, "(a > 1)");
    EXPECT_TRUE(if_else.control_expression.is_defined());
    ASSERT_TRUE(if_else.P_sub_struct);
    EXPECT_EQ(if_else.P_sub_struct->fields.size(), 2u);
    EXPECT_EQ(if_else.else_fields.size(), 1u);
    // An if hands back the word after it, whether a next word was asked for or not.
    EXPECT_EQ(fields[1].type, "if");
    EXPECT_TRUE(fields[1].else_fields.empty());
    // To find out whether an else follows, the next word must be read. Here it is uint8, the type
    // of this field, so it must not be lost.
    EXPECT_EQ(fields[2].name, "after");
    EXPECT_EQ(fields[3].type, "while");
    EXPECT_EQ(fields[4].type, "loop_size_bytes");
    EXPECT_EQ(fields[4].P_sub_struct->fields.size(), 1u);
    EXPECT_EQ(fields[5].type, "loop_size_bits");
    EXPECT_EQ(fields[6].type, "loop_nb_times");
    EXPECT_EQ(fields[7].type, "do_while");
    EXPECT_EQ(fields[7].name, "(d != 0)");
    EXPECT_EQ(fields[7].P_sub_struct->fields.size(), 1u);

    // After else only a block is taken, so a chain needs an if inside the braces.
    EXPECT_EQ(get_parse_fatal_text("if (a) { } else if (b) { }"), "Expecting { and found if");
    EXPECT_EQ(get_parse_fatal_text("while (a) uint8 x ;"), "Expecting { and found uint8");
    EXPECT_EQ(get_parse_fatal_text("do { } until (a) ;"), "Expecting while and found until");
    // The brace found is the one parse adds to close the struct.
    EXPECT_EQ(get_parse_fatal_text("do { } while (a)"), "Expecting ; and found }");
}

TEST_F(Statement_parser, inline_definitions) {
    const T_fields& fields = parse(
        "struct print (\"%d\", a) { uint8 a ; } inner{name=Inner part} ; "
        "bitfield8 { uint3 a ; uint5 b ; } \"\" ; "
        "bitstream16 { uint16 all ; } flags ; "
        "switch (a) T_e { case A : uint8 x ; default : } "
        "switch(a + 1) { case 1 : uint8 y ; } "
        "switch_expr { case (a > 1) : uint8 z ; } "
        "switch_header h ;");
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0].type, "struct");
    EXPECT_EQ(fields[0].name, "inner");
    // The name block changes the shown name only; the filter still follows the field name.
    EXPECT_EQ(fields[0].str_spec_name, "Inner part");
    EXPECT_EQ(fields[0].str_spec_filter, "inner");
    EXPECT_EQ(fields[0].P_sub_struct->printf_args, R"(("%d", a))");
    EXPECT_EQ(fields[1].type, "bitfield");
    // An inline bitfield may go without a name; the first refusal below shows that an inline
    // struct may not.
    EXPECT_EQ(fields[1].name, "");
    EXPECT_EQ(fields[1].P_bitfield_inline->fields.size(), 2u);
    EXPECT_TRUE(fields[2].P_bitfield_inline->is_bitstream);
    EXPECT_EQ(fields[3].type, "switch");
    // Unlike the condition of an if, the parameter is kept without its parentheses.
    EXPECT_EQ(fields[3].str_size_or_parameter, "a");
    EXPECT_EQ(fields[3].P_switch_inline->case_type, "T_e");
    // default counts as a case: A and default make two.
    EXPECT_EQ(fields[3].P_switch_inline->switch_cases.size(), 2u);
    EXPECT_EQ(fields[4].str_size_or_parameter, "a + 1");
    EXPECT_EQ(fields[4].P_switch_inline->case_type, "");
    EXPECT_TRUE(fields[5].P_switch_inline->is_switch_expr);
    // switch_expr has no parameter, as each case brings its own condition.
    EXPECT_EQ(fields[5].str_size_or_parameter, "");
    EXPECT_EQ(fields[6].type, "switch_header");

    constexpr std::pair<const char*, const char*> K_refusals[] = {
        {"struct { uint8 a ; } \"\" ;",
         "Unexpected field name () only alphanumeric and _ accepted. Must not start by a number."},
        {"switch a { }", "expecting (parameter) for inline switch switch"},
        {"switch { }", "expecting (parameter) for inline switch switch"},
        {"switch ( a ) { }", "invalid parameter for inline switch switch"},
        {"switch () { }", "invalid parameter for inline switch switch"},
        {"switch() { }", "invalid parameter for inline switch switch()"},
    };
    for (const auto& [text, message] : K_refusals) {
        EXPECT_EQ(get_parse_fatal_text(text), message) << text;
    }
    // Built directly because the text has to end where the name is due; parse would add a brace to
    // be read as the name.
    EXPECT_EQ(get_build_fatal_text("struct S { struct { uint8 a ; }"),
              "read_token_field_name (is, field_type_name.name) is false");
}

TEST_F(Statement_parser, prefixes_in_their_order) {
    // The order is forget, then hide or show, then var.
    const T_field_type_name& all = parse_one("forget hide var uint8 x = 3 ;");
    EXPECT_TRUE(all.must_forget);
    // hide lowers the level by one and show raises it by one; a statement takes one of them.
    EXPECT_EQ(all.output_level_delta, -1);
    EXPECT_TRUE(all.is_var);
    EXPECT_EQ(parse_one("show uint8 x ;").output_level_delta, 1);
    EXPECT_TRUE(parse_one("const var uint8 x = 3 ;").is_var);

    // After hide, forget comes too late to be a prefix and is looked up as a type.
    EXPECT_EQ(get_parse_fatal_text("hide forget x ;"), "Unexpected field type forget (forget)");
    EXPECT_EQ(get_parse_fatal_text("hide show x ;"), "Unexpected field type show (show)");
    EXPECT_EQ(get_build_fatal_text("struct S { forget"), "read_token_left_any (is, first_word) is false");
    // Only a constant's name may hold ":".
    EXPECT_EQ(get_parse_fatal_text("var uint8 a:b = 1 ;"),
              "Unexpected field name (a:b) only alphanumeric and _ accepted. Must not start by a number.");
}

TEST_F(Statement_parser, fields_with_specifications_dimensions_and_names) {
    const T_fields& fields = parse(
        "uint16{q=0.5:o=-10}{min=0:max=100} speed ; "
        "string(12) label ; "
        "uint8[count][*] items ; "
        "var uint32{d=hex} mask = 1 << 3 ; "
        "T_switch(a) oper ; "
        "T_switch_expr oper2 ; "
        "uint16{o=1}{q=2} v ; "
        "uint8{min=2:max=9}{max=19:min=12} c ; "
        "uint8 counter{name=Packet counter}{filter=proto.counter}{desc='The count'}{name=Later} ; "
        "uint8 \"\" ; "
        "uint64 big ; "
        "T_e e ; "
        "var msg m = this_msg ; "
        "raw(*) rest ; "
        "string() text ;");
    ASSERT_EQ(fields.size(), 15u);
    const T_field_type_name& speed = fields[0];
    EXPECT_EQ(speed.type, "uint16");
    EXPECT_EQ(speed.type_as_written, "uint16{q=0.5:o=-10}{min=0:max=100}");
    EXPECT_EQ(speed.transform_quantum.as_string(), "0.5");
    EXPECT_EQ(speed.transform_offset.as_string(), "-10");
    ASSERT_EQ(speed.constraints.size(), 1u);
    EXPECT_EQ(speed.constraints[0].max.as_string(), "100");
    EXPECT_EQ(speed.basic_type_bit_size, 16);

    EXPECT_EQ(fields[1].type, "string");
    EXPECT_EQ(fields[1].str_size_or_parameter, "12");
    // -1 stands for a type whose name gives no bit size, as with string; the 12 is kept as text
    // instead.
    EXPECT_EQ(fields[1].basic_type_bit_size, -1);
    const std::vector<T_array_dimension>& dimensions = fields[2].array_dimensions;
    ASSERT_EQ(dimensions.size(), 2u);
    EXPECT_EQ(dimensions[0].kind, T_array_dimension::E_kind_size);
    // count is not a field of this struct: the size is stored as an expression and not resolved
    // while parsing.
    EXPECT_EQ(dimensions[0].size_expression.get_input_text(), "count");
    EXPECT_EQ(dimensions[1].kind, T_array_dimension::E_kind_any);
    EXPECT_EQ(fields[2].type, "uint8");
    EXPECT_EQ(fields[3].str_display, "hex");
    // 1 << 3 gives 8: the hex display is stored apart and does not change the value.
    EXPECT_EQ(fields[3].value_expression.compute_static(A_definitions).as_string(), "8");
    EXPECT_EQ(fields[4].str_size_or_parameter, "a");
    EXPECT_EQ(fields[4].type, "T_switch");
    // The last block goes first: q=2 is stored while the offset is still empty, then o=1. Written
    // the other way round, o=1 is stored first and q=2 is refused, as the refusals of fields show.
    EXPECT_EQ(fields[6].transform_quantum.as_string(), "2");
    EXPECT_EQ(fields[6].transform_offset.as_string(), "1");
    // Blocks are taken from the last, and each constraint goes in front: they stand as written.
    ASSERT_EQ(fields[7].constraints.size(), 2u);
    EXPECT_EQ(fields[7].constraints[0].min.as_string(), "2");
    EXPECT_EQ(fields[7].constraints[1].min.as_string(), "12");
    EXPECT_EQ(fields[7].constraints[1].max.as_string(), "19");

    const T_field_type_name& counter = fields[8];
    EXPECT_EQ(counter.name, "counter");
    // Of two name blocks the first written wins: the last is taken first, then overwritten.
    EXPECT_EQ(counter.str_spec_name, "Packet counter");
    EXPECT_EQ(counter.str_spec_filter, "proto.counter");
    EXPECT_EQ(counter.str_spec_desc, "The count");
    EXPECT_EQ(fields[9].name, "");
    EXPECT_EQ(fields[10].basic_type_bit_size, 64);
    // T_e is an enum4, so the size comes from the enum and not from its values.
    EXPECT_EQ(fields[11].basic_type_bit_size, 4);
    EXPECT_EQ(fields[12].type, "msg");
    EXPECT_EQ(fields[13].str_size_or_parameter, "*");
    EXPECT_EQ(fields[14].str_size_or_parameter, "");
}

// A parameter is refused only as () or (*); on a type that has no use for it, it is kept and unused.
TEST_F(Statement_parser, a_parameter_on_a_number_type_is_kept) {
    const T_field_type_name& field = parse_one("uint8(3) v ;");
    EXPECT_EQ(field.type, "uint8");
    EXPECT_EQ(field.str_size_or_parameter, "3");
    EXPECT_EQ(field.basic_type_bit_size, 8);
}

TEST_F(Statement_parser, refusals_of_fields) {
    // For an unknown type the message gives the name without its blocks, then the type as written:
    // uint8[2]{d=hex} leaves uint8[2]. In uint16{q=2}{o=1} the last block sets the offset to 1,
    // and the check that it is empty then fails on q=2. Rows that expect a semicolon and find }
    // have met the brace added by parse.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"uint8[*][3] m ;", "[*] or [+] are only accepted on the last array level"},
        {"uint8[+][3] m ;", "[*] or [+] are only accepted on the last array level"},
        {"uint8[2]{d=hex} v ;", "Unexpected field type uint8[2] (uint8[2]{d=hex})"},
        {"uint16{o=1:q=2} v ;",
         "Bad transform specification (o=1:q=2) : do NOT accept anything after offset"},
        {"uint16{q=2}{o=1} v ;", R"(field.transform_offset.as_string() (1)  != "" () )"},
        {"uint8{unit=s} v ;", "Unexpected unit=s"},
        {"uint8{filter='f'} v ;", "Unexpected blank/space/'/\" inside field filter name ('f')."},
        {"uint8 v{filter=\"f\"} ;", "Unexpected blank/space/'/\" inside field filter name (\"f\")."},
        {"uint8 v{unit=s} ;", "Unexpected parameter (unit=s) inside field name."},
        {"uint8 2x ;",
         "Unexpected field name (2x) only alphanumeric and _ accepted. Must not start by a number."},
        {"uint8 struct ;", "Bad field name struct for field type uint8"},
        {"T_e include ;", "Bad field name include for field type T_e"},
        {"uint8 } ;", "Bad field name } for field type uint8"},
        {"raw r ;", "Empty () for raw"},
        {"subproto s ;", "Empty () for subproto"},
        {"T_switch s ;", "Empty () for T_switch"},
        {"uint8() v ;", "() forbidden for uint8"},
        {"uint8(*) v ;", "(*) forbidden for uint8"},
        {"uint33 v ;", "Unexpected field type uint33 (uint33)"},
        {"pointer p ;", "Unexpected field type pointer (pointer)"},
        {"msg m ;", "msg must always be var (m)"},
        // padding_bits is a field like the others: it has a name.
        {"padding_bits ;", "Expecting ; and found }"},
        {"var uint8 x ;", "Expecting = and found ;"},
        {"var uint8 x = ;", "Does not understand expression ';'"},
        {"uint8 x", "Expecting ; and found }"},
    };
    for (const auto& [text, message] : K_rows) {
        EXPECT_EQ(get_parse_fatal_text(text), message) << text;
    }
    // The text must end right after the type; with parse, the added brace would be read as the
    // name, as in the row with a brace after uint8.
    EXPECT_EQ(get_build_fatal_text("struct S { uint8"),
              "read_token_field_name (is, field_type_name.name) is false");
}

}  // namespace
}  // namespace morvane::testing
