/*
 * Checks how enums, bitfields and switches are stored after parsing, and which texts are refused.
 * Each test builds its definitions from one text and reads them back from A_definitions. Helpers
 * flatten a list of symbols or fields into one string, so that order, names and values are
 * compared together. The fields of a bitfield become expressions that shift and mask the
 * container's value, and much of the checking concerns those shifts and masks.
 */
#include "language_test_support.h"

namespace morvane::testing {
namespace {

using Enum = Language_test;
using Bitfield = Language_test;
using Switch = Language_test;

// Symbols appear in stored order, each followed by a space, so the expected texts end with a space
// too.
std::string get_symbols(const T_enum_definition& definition) {
    std::string text;
    for (const T_enum_name_val& name_val : definition.name_vals) {
        text += name_val.name.str() + "=" + std::to_string(name_val.value) + " ";
    }
    return text;
}

TEST_F(Enum, numbering_sign_and_representation) {
    // A dash means one more than the previous value, starting from 0: in E, A=0, B=1, C is set to
    // 7 and D becomes 8. Sizes and values may be hexadecimal, and 010 is octal for 8. F is
    // announced first and gets its body later without override.
    build(R"(enum8 E { A - B - C 7 D - }
             enum8 S { M -1 P 1 }
             enum0x10 H { X 0x10 Y 010 }
             enum32 T_flag32 as bool8 ;
             enum16 X expand S { Q - R 4 }
             enum3 F ;
             enum3 F { Z 0 })");
    // Columns are name, symbols, size in bits, sign and representation type. One negative value is
    // enough to make S signed. T_flag32 takes its symbols from bool8 but its size from its own key
    // word.
    constexpr std::tuple<const char*, const char*, int, bool, const char*> K_rows[] = {
        {"E", "A=0 B=1 C=7 D=8 ", 8, false, "uint8"},
        {"S", "M=-1 P=1 ", 8, true, "int8"},
        {"H", "X=16 Y=8 ", 16, false, "uint16"},
        {"T_flag32", "false=0 true=1 ", 32, false, "uint32"},
        // An expansion counts and signs its own list only.
        {"X", "M=-1 P=1 Q=0 R=4 ", 16, false, "uint16"},
        {"F", "Z=0 ", 3, false, "uint3"},
    };
    for (const auto& [name, symbols, bit_size, is_signed, representation_type] : K_rows) {
        const T_enum_definition* P_enum = A_definitions.get_P_enum(name);
        // Stops the test at the first missing enum, because the checks below dereference the
        // pointer.
        ASSERT_NE(P_enum, nullptr) << name;
        EXPECT_EQ(get_symbols(*P_enum), symbols) << name;
        EXPECT_EQ(P_enum->bit_size, bit_size) << name;
        EXPECT_EQ(P_enum->is_signed, is_signed) << name;
        EXPECT_EQ(P_enum->representation_type, representation_type) << name;
    }
}

TEST_F(Enum, refusals) {
    // Sizes from 1 to 32 are the accepted range, tried just outside at both ends. The two texts
    // that break off inside the braces fail at different reads: after a name a value is expected,
    // and after a value the next symbol.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"enum33 X { A 1 }", "sizeof_enum (33)  > 32 (32) "},
        {"enum0 X { A 1 }", "sizeof_enum (0)  <= 0 (0) "},
        {"enum8 E { A x }", "x is NOT a number for enum type E"},
        {"enum8 E { A 1.5 }", "1.5 is NOT a number for enum type E"},
        {"enum8 E { A", "read_token_enum_value (is, str_last_value) is false"},
        {"enum8 E { A 1", "read_token_enum_symbolic (is, enum_name_val.name) is false"},
        {"enum8 E as nothing ;", "enum nothing NOT found."},
        {"enum8 E = { A 1 }", "Expecting { or as or expand and found ="},
        {"enum8 E as bool8 }", "Expecting ; and found }"},
        {"enum8 E expand bool8 ;", "Expecting { and found ;"},
        {"enum8", "read_token_type_simple (is, enum_name) is false"},
    };
    for (const auto& [text, message] : K_rows) {
        EXPECT_EQ(get_fresh_build_fatal_text(text), message) << text;
    }
}

TEST_F(Bitfield, fields_become_variables_of_the_container) {
    // T_flags uses 3 + 2 + 4 = 9 of its 16 bits, the 4 coming from the size of the enum. The
    // container may be larger than the sum of its parts.
    build(R"(enum4 T_e { A 0 }
             bitfield16 T_flags { uint3 a ; hide uint2{d=bin} b ; T_e c ; var uint8 v = a + 1 ; set a = 1 ; }
             bitstream16 T_stream { uint3 a ; uint2 b ; T_e c ; }
             bitfield32 T_w { uint32 all ; }
             bitfield8 T_vars { var uint8 v = 1 ; }
             bitfield24 T_f ;)");
    const T_bitfield_definition* P_flags = A_definitions.get_P_bitfield("T_flags");
    ASSERT_NE(P_flags, nullptr);
    EXPECT_FALSE(P_flags->is_bitstream);
    // The container is itself a field, whose fixed name is what the expressions of the parts refer
    // to.
    const T_field_type_name& master = P_flags->master_field;
    EXPECT_EQ(master.name, "last_bitfield_value");
    EXPECT_EQ(master.type, "uint16");
    EXPECT_EQ(master.output_level_delta, -1);
    EXPECT_EQ(master.str_display, "hex");

    // The name must be that of a defined bitfield, since the lookup result is used without a
    // check.
    const auto get_extractions = [&](const char* name) {
        std::string text;
        for (const T_field_type_name& field : A_definitions.get_P_bitfield(name)->fields) {
            text += field.type + " " + field.name + " = " + field.value_expression.get_input_text() + "\n";
            // The part holds the operands of its expression, as the expression has them.
            if (field.is_bit_field) {
                // The operands are stored twice, in the expression and in bit_part. Rebuilding the
                // text from bit_part shows that the two agree.
                EXPECT_EQ(field.value_expression.get_input_text(),
                          "((last_bitfield_value >> " + field.bit_part.shift.as_string() + ") & " +
                              field.bit_part.mask.as_string() + ")")
                    << name;
                EXPECT_EQ(field.bit_part.shift.get_type(), C_value::E_type_integer);
                EXPECT_EQ(field.bit_part.mask.get_type(), C_value::E_type_integer);
            }
        }
        return text;
    };
    // Parts are laid out from the lowest bit up: shifts 0, 3 and 5 are the sums of the sizes
    // before. A mask is 2^size - 1, so 3, 2 and 4 bits give 7, 3 and 15. The var and the set take
    // no bits and keep their own expressions.
    EXPECT_EQ(get_extractions("T_flags"),
              "uint32 a = ((last_bitfield_value >> 0) & 7)\n"
              "uint32 b = ((last_bitfield_value >> 3) & 3)\n"
              "T_e c = ((last_bitfield_value >> 5) & 15)\n"
              "uint8 v = a + 1\n"
              "set a = 1\n");
    // A bitstream fills from the highest bit down, so the shift is what remains after the part: 16
    // - 3 = 13, 13 - 2 = 11, 11 - 4 = 7. The masks are the same as above.
    EXPECT_EQ(get_extractions("T_stream"),
              "uint32 a = ((last_bitfield_value >> 13) & 7)\n"
              "uint32 b = ((last_bitfield_value >> 11) & 3)\n"
              "T_e c = ((last_bitfield_value >> 7) & 15)\n");
    // A part as wide as the largest container needs the mask 2^32 - 1. It must stay positive,
    // which a signed 32-bit computation would not give.
    EXPECT_EQ(get_extractions("T_w"), "uint32 all = ((last_bitfield_value >> 0) & 4294967295)\n");
    // A part is stored as a variable. hide lowers its output level by one, as for the container,
    // and its own display setting is kept.
    const T_field_type_name& b = P_flags->fields[1];
    EXPECT_TRUE(b.is_var);
    EXPECT_EQ(b.output_level_delta, -1);
    EXPECT_EQ(b.str_display, "bin");
    // A bitfield with no part at all is accepted.
    EXPECT_EQ(A_definitions.get_P_bitfield("T_vars")->fields.size(), 1u);
    // The name counts as a type after a mere announcement, with no body.
    EXPECT_TRUE(A_definitions.is_a_type_name("T_f"));
}

// Only a bitfield of parts alone has its fields computed from the container: a var or a set could change
// the container or hide it, so could a field named like it, or a check that computes an expression.
TEST_F(Bitfield, is_plain_when_nothing_but_the_container_gives_its_fields) {
    // In T_parts, hide, show and the settings d, min, q and o leave the bitfield plain. In
    // T_transform and T_display, tei and de hold expressions over this, and one such setting is
    // enough to end it. T_named fits exactly, 3 + 5 = 8 bits, so only the field's name makes the
    // difference.
    build(R"(enum3 T_e { A 0 }
             bitfield16 T_parts { uint3 a ; hide uint2{d=bin:min=1} b ; T_e c ; show uint8{q=2:o=1} d ; }
             bitstream8 T_stream { T_e a ; uint5 b ; }
             bitfield8 T_var { uint3 a ; var uint8 v = 1 ; }
             bitfield8 T_set { uint3 a ; set a = 1 ; }
             bitfield8 T_named { uint3 a ; uint5 last_bitfield_value ; }
             bitfield8 T_transform { uint3{tei=this+1} a ; }
             bitfield8 T_display { uint3{de=to_string(this)} a ; })");
    constexpr std::pair<const char*, bool> K_rows[] = {
        {"T_parts", true},  {"T_stream", true},     {"T_var", false},     {"T_set", false},
        {"T_named", false}, {"T_transform", false}, {"T_display", false},
    };
    for (const auto& [name, is_plain] : K_rows) {
        const T_bitfield_definition* P_bitfield = A_definitions.get_P_bitfield(name);
        ASSERT_NE(P_bitfield, nullptr) << name;
        EXPECT_EQ(P_bitfield->is_plain, is_plain) << name;
    }
}

TEST_F(Bitfield, refusals) {
    // The overflowing rows exceed the container by a single bit, 5 + 4 and 1 + 8 against 8, and 33
    // against 32, so they pin the exact limit.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"bitfield8 T_b { uint5 a ; uint4 b ; }", "bitfield total size averflow"},
        {"bitstream8 T_b { bool1 a ; uint8 b ; }", "bitfield total size averflow"},
        {"bitfield32 T_b { uint33 a ; }", "bitfield total size averflow"},
        {"bitfield8 T_b { uint0 a ; }", "bitfield field size is < 1"},
        {"bitfield8 T_b { uint8[2] a ; }", "field_type_name.is_an_array() (1)  != false (0) "},
        {"bitfield8 T_b { string s ; }", "bitfield accepts only uint, enum, var and set"},
        {"bitfield8 T_b { print x ; }", "bitfield accepts only uint, enum, var and set"},
        {"bitfield8 T_b { int3 a ; }", "bitfield accepts only uint, enum, var and set"},
        {"bitfield8 T_b uint8 a ; }", "Expecting { and found uint8"},
        {"bitfield8", "read_token_type_simple (is, bitfield_name) is false"},
    };
    for (const auto& [text, message] : K_rows) {
        EXPECT_EQ(get_fresh_build_fatal_text(text), message) << text;
    }
}

TEST_F(Switch, cases_by_value_by_condition_and_by_expression) {
    // T_op numbers its symbols 0, 1 and 5. A case may give a symbol alone, which is completed with
    // the type of the switch, the symbol with its enum, or a computed value after case_.
    build(R"(enum16 T_op { CREATION 0 MODIFICATION - DELETION 5 }
             switch T_op_switch T_op {
               case MODIFICATION : uint8 x ;
               case T_op::DELETION : uint16 y ; uint16 y2 ;
               case_ (2+1) :
               default : uint32 z ;
             }
             switch T_text { case "a" : case 'b' : }
             switch_expr T_cond { case (a > 1) : uint8 x ; case 1 : default : }
             switch T_forward ;)");
    const T_switch_definition* P_op = A_definitions.get_P_switch("T_op_switch");
    ASSERT_NE(P_op, nullptr);
    EXPECT_FALSE(P_op->is_switch_expr);
    EXPECT_EQ(P_op->case_type, "T_op");
    const std::vector<T_switch_case>& cases = P_op->switch_cases;
    // The cases are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(cases.size(), 4u);
    EXPECT_EQ(cases[0].case_value.get_int(), 1);
    EXPECT_EQ(cases[0].fields.size(), 1u);
    EXPECT_EQ(cases[1].case_value.get_int(), 5);
    EXPECT_EQ(cases[1].fields.size(), 2u);
    // 2+1 is computed while parsing. The value 3 is stored and the expression is kept beside it.
    EXPECT_EQ(cases[2].case_value.get_int(), 3);
    EXPECT_TRUE(cases[2].case_expression.is_defined());
    // A case without fields stays an entry of its own and does not borrow the fields of the case
    // after it.
    EXPECT_TRUE(cases[2].fields.empty());
    EXPECT_TRUE(cases[3].is_default_case);

    const std::vector<T_switch_case>& texts = A_definitions.get_P_switch("T_text")->switch_cases;
    ASSERT_EQ(texts.size(), 2u);
    // Single and double quotes both delimit a string value.
    EXPECT_EQ(texts[1].case_value.get_str(), "b");
    // The type of a switch is optional; without it, case_type stays empty.
    EXPECT_EQ(A_definitions.get_P_switch("T_text")->case_type, "");

    const T_switch_definition* P_cond = A_definitions.get_P_switch("T_cond");
    ASSERT_NE(P_cond, nullptr);
    EXPECT_TRUE(P_cond->is_switch_expr);
    ASSERT_EQ(P_cond->switch_cases.size(), 3u);
    EXPECT_TRUE(P_cond->switch_cases[0].case_expression.is_defined());
    // The condition depends on a, which only a message can give, so there is an expression but no
    // value.
    EXPECT_FALSE(P_cond->switch_cases[0].case_value.has_text());
    EXPECT_TRUE(P_cond->switch_cases[2].is_default_case);
    EXPECT_TRUE(A_definitions.is_a_type_name("T_forward"));
}

TEST_F(Switch, refusals) {
    // The values of one switch must share a type, and a value from case_ counts as well. The
    // message about bool8::maybe shows the completed name, not the word as written.
    constexpr std::pair<const char*, const char*> K_rows[] = {
        {"switch T_s bool8 { case 1.5 : }", "case value must be string, int or enum symbolic name"},
        {"switch T_s { case 1 : case \"a\" : }", "switch case values must have the same type"},
        {"switch T_s { case_ (1) : case \"a\" : }", "switch case values must have the same type"},
        {"switch T_s bool8 { }", "read_token_key_word (is, end_flag) is false"},
        {"switch T_s { bad : }", "Expected case, default or } instead of bad"},
        {"switch T_s { case 1 uint8 x ; }", "Expecting : and found uint8"},
        {"switch T_s bool8 case 1 : }", "Expecting { and found case"},
        {"switch T_s bool8 { case maybe : }", "Does not understand expression 'bool8::maybe'"},
        {"switch T_s { case 1 : uint8 x ;", R"(first_word ()  == "" () )"},
        {"switch", "read_token_type_simple (is, switch_name) is false"},
    };
    for (const auto& [text, message] : K_rows) {
        EXPECT_EQ(get_fresh_build_fatal_text(text), message) << text;
    }
}

}  // namespace
}  // namespace morvane::testing
