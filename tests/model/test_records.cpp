/*
 * Checks the plain records that describe fields, structs, enums and functions: their default
 * values, how copies behave, the questions a field answers about itself, and their text form. The
 * helper make_field builds a field from short texts and serves both the tests on the kind of value
 * and those on printing. Expected texts are compared whole, so a change of spacing or of the order
 * of the parts shows up here.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fatal_message.h"
#include "model/T_type_definitions.h"
#include "model/print_definitions.h"

namespace morvane {
namespace {

// Serves only as an address to store in a field and compare; no test here calls it.
bool any_handler(T_context&, const T_field_type_name&, const T_data_names&) {
    return true;
}

TEST(field_record, defaults) {
    // A const object without an initializer compiles only while no member is left without an
    // initial value.
    const T_field_type_name field;
    EXPECT_EQ(field.basic_type_bit_size, -1);
    EXPECT_EQ(field.field_idx, -1);
    // Message is neither of the two kinds, float and integer, that the tests below give to a
    // transform expression, so an untouched field claims neither.
    EXPECT_EQ(field.transform_expression_type, C_value::E_type_msg);
    EXPECT_FALSE(field.transform_expression.is_defined());
    EXPECT_TRUE(field.constraints.empty());
    EXPECT_FALSE(field.P_sub_struct || field.P_bitfield_inline || field.P_switch_inline);
    EXPECT_EQ(field.P_frame_to_any_fct, nullptr);
    EXPECT_EQ(field.P_frame_to_field_fct, nullptr);
    EXPECT_EQ(field.P_struct_definition, nullptr);
    EXPECT_FALSE(field.is_a_variable());
    EXPECT_FALSE(field.is_an_array());
    EXPECT_FALSE(field.has_post_treatment());

    // The index fields start at -1 because 0 is a valid index.
    EXPECT_EQ(T_struct_definition().field_struct_idx, -1);
    const T_enum_definition enum_definition;
    EXPECT_EQ(enum_definition.bit_size, 0);
    EXPECT_FALSE(enum_definition.is_signed);
    EXPECT_EQ(enum_definition.representation_type, "");
    EXPECT_EQ(enum_definition.enum_idx, -1);
    EXPECT_EQ(T_function_parameter().direction, T_function_parameter::E_direction_in);
}

TEST(field_record, copies_own_their_inline_definitions) {
    T_field_type_name field;
    field.name = "outer";
    // The call to reset makes a new, empty struct and returns it, so it can be filled in the same
    // statement.
    field.P_sub_struct.reset().fields.resize(2);
    field.P_sub_struct->fields[0].name = "inner";
    field.else_fields.resize(1);
    field.P_bitfield_inline.reset().master_field.name = "last_bitfield_value";
    static const T_struct_definition K_resolved;
    field.P_struct_definition = &K_resolved;
    field.P_frame_to_any_fct = any_handler;

    T_field_type_name copy = field;
    ASSERT_TRUE(copy.P_sub_struct);
    // Different addresses with equal content: the copy has an inline struct of its own, and so has
    // the inline bitfield below.
    EXPECT_NE(copy.P_sub_struct.get(), field.P_sub_struct.get());
    EXPECT_EQ(copy.P_sub_struct->fields[0].name, "inner");
    EXPECT_NE(copy.P_bitfield_inline.get(), field.P_bitfield_inline.get());
    EXPECT_EQ(copy.P_bitfield_inline->master_field.name, "last_bitfield_value");
    EXPECT_EQ(copy.else_fields.size(), 1u);
    // Resolved pointers are shared, not copied.
    EXPECT_EQ(copy.P_struct_definition, &K_resolved);
    EXPECT_EQ(copy.P_frame_to_any_fct, &any_handler);

    // Must not reach the original, which would happen if both records pointed to one struct.
    copy.P_sub_struct->fields[0].name = "changed";
    EXPECT_EQ(field.P_sub_struct->fields[0].name, "inner");
    {
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy made and destroyed
        const T_field_type_name destroyed = field;
    }
    // The copy destroyed at the end of the block released its own struct. Had it shared this one,
    // the two fields would be gone.
    EXPECT_EQ(field.P_sub_struct->fields.size(), 2u);

    // Assigning a record without an inline struct leaves none.
    copy = T_field_type_name();
    EXPECT_FALSE(copy.P_sub_struct);
    copy = field;
    // Makes the next line a self-assignment. Code that released the old struct before copying the
    // source would lose inner here.
    const T_field_type_name& same = copy;
    copy = same;
    EXPECT_EQ(copy.P_sub_struct->fields[0].name, "inner");
}

TEST(function_definition, mandatory_parameters_come_first) {
    T_function_definition function;
    T_function_parameter parameter;
    // Added without a default and so counted as mandatory. The two added after set_default_value
    // are not, which gives 3 parameters and 1 mandatory one.
    function.add_parameter(parameter);
    parameter.set_default_value(C_value(3));
    EXPECT_TRUE(parameter.has_default_value);
    function.add_parameter(parameter);
    function.add_parameter(parameter);
    EXPECT_EQ(function.parameters.size(), 3u);
    EXPECT_EQ(function.nb_of_mandatory_parameters, 1u);
    EXPECT_EQ(function.parameters[2].default_value.get_int(), 3);
}

// A field of type `type` with a quantum, an offset and a var expression when their texts are not empty.
T_field_type_name make_field(const std::string& type, const char* quantum, const char* offset,
                             const char* expression = "") {
    T_field_type_name field;
    field.type = type;
    const T_type_definitions types;
    // An empty text leaves the attribute undefined. The pointers themselves must not be null, as
    // their first character is read.
    if (*quantum != 0) {
        field.transform_quantum = C_value(std::string(quantum));
        // The text decides the kind of number: "2" becomes an integer and "0.5" a float. The test
        // on the kind of value below depends on this difference.
        field.transform_quantum.try_convert_to_numeric();
    }
    if (*offset != 0) {
        field.transform_offset = C_value(std::string(offset));
        field.transform_offset.try_convert_to_numeric();
    }
    if (*expression != 0) {
        // A var field takes its value from an expression, so the flag and the expression are set
        // together.
        field.is_var = true;
        field.value_expression.build_expression(types, expression);
    }
    return field;
}

TEST(field_record, kind_of_the_value_shown) {
    const T_type_definitions types;
    T_field_type_name tef = make_field("uint8", "", "");
    // The fields tef and tei share this expression and differ just in the declared result type, so
    // it is that type, not the 2, that decides between float and integer.
    tef.transform_expression.build_expression(types, "2");
    tef.transform_expression_type = C_value::E_type_float;
    T_field_type_name tei = tef;
    tei.transform_expression_type = C_value::E_type_integer;

    // For uint16 a quantum of 2 keeps the value an integer, while 0.5 or an offset of -1.5 makes
    // it a float. For float32 even an integer quantum gives a float. Plain uint8 and float32
    // answer no to both questions: with no transform and no expression, nothing is demanded of the
    // value. A var string is neither as well.
    const struct {
        const char* what;
        T_field_type_name field;
        bool is_float;
        bool is_integer;
    } cases[] = {
        {"uint16 q=0.5", make_field("uint16", "0.5", ""), true, false},
        {"uint16 q=2", make_field("uint16", "2", ""), false, true},
        {"uint16 o=-1.5", make_field("uint16", "", "-1.5"), true, false},
        {"float32 q=2", make_field("float32", "2", ""), true, false},
        {"var float64", make_field("float64", "", "", "1"), true, false},
        {"var string", make_field("string", "", "", "\"a\""), false, false},
        {"var uint8", make_field("uint8", "", "", "1"), false, true},
        {"plain uint8", make_field("uint8", "", ""), false, false},
        {"plain float32", make_field("float32", "", ""), false, false},
        {"tef", tef, true, false},
        {"tei", tei, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.field.must_be_float(), c.is_float) << c.what;
        EXPECT_EQ(c.field.must_be_integer(), c.is_integer) << c.what;
    }
}

TEST(field_record, post_treatment) {
    // Takes a plain function pointer, so the lambdas passed to it must not capture anything.
    const auto with = [](void (*set)(T_field_type_name&)) {
        T_field_type_name field;
        field.type = "uint8";
        set(field);
        return field;
    };
    // Each field sets one attribute, which shows that any of the six is enough alone. The
    // no_statement value of 0 counts too: what matters is that it is defined, not that it differs
    // from zero.
    const T_field_type_name fields[] = {
        with([](T_field_type_name& field) { field.str_size_or_parameter = "4"; }),
        with([](T_field_type_name& field) { field.no_statement = C_value(0); }),
        with([](T_field_type_name& field) { field.transform_offset = C_value(1); }),
        with([](T_field_type_name& field) { field.str_display = "hex"; }),
        with([](T_field_type_name& field) { field.str_display_expression = "x"; }),
        with([](T_field_type_name& field) { field.constraints.emplace_back(); }),
    };
    for (const T_field_type_name& field : fields) {
        EXPECT_TRUE(field.has_post_treatment());
    }
    // The byte order alone does not call for any work after the read.
    T_field_type_name none = with([](T_field_type_name& field) { field.str_byte_order = "big_endian"; });
    EXPECT_FALSE(none.has_post_treatment());
}

std::string text_of(const T_field_type_name& field) {
    std::ostringstream os;
    os << field;
    return os.str();
}

TEST(text_forms, field) {
    const T_type_definitions types;
    T_field_type_name field = make_field("uint16", "0.5", "-10");
    field.name = "t";
    EXPECT_EQ(text_of(field), "uint16{q=0.5:o=-10}    t ;");

    T_field_type_name constrained = make_field("uint8", "", "3");
    constrained.name = "c";
    constrained.constraints.push_back({C_value(2), C_value(9)});
    // An undefined bound is left out of the text: this constraint prints as {max=19} and the next
    // one as {min=1}.
    constrained.constraints.push_back({C_value(), C_value(19)});
    constrained.constraints.push_back({C_value(1), C_value()});
    constrained.str_display = "hex";
    constrained.str_size_or_parameter = "4";
    // The order of the parts is fixed by the printing, not by the assignments above: transform,
    // constraints, display, then the size in parentheses.
    EXPECT_EQ(text_of(constrained), "uint8{o=3}{min=2:max=9}{max=19}{min=1}{d=hex}(4)    c ;");

    T_field_type_name variable = make_field("uint8", "", "", "1 + 2");
    variable.name = "v";
    variable.str_display_expression = "v * 2";
    EXPECT_EQ(text_of(variable), "var uint8{de=v * 2}    v = 1 + 2 ;");

    T_field_type_name branch;
    branch.type = "if";
    branch.name = "(x)";
    // The inline struct is printed with its own header lines. Its index is still the default -1
    // and its printf_args are empty, and both appear in the expected text.
    branch.P_sub_struct.reset().fields.push_back(variable);
    branch.else_fields.push_back(field);
    EXPECT_EQ(text_of(branch), "if    (x)\n{\nfield_struct_idx -1\nprintf_args \n" + text_of(variable) +
                                   "\n\n}\nelse\n{\n" + text_of(field) + "\n}");

    T_field_type_name call;
    call.type = "f";
    call.name = "r";
    call.fct_parameters.resize(1);
    call.fct_parameters[0].build_expression(types, "3");
    // An empty inline switch is enough to print the word switch, which follows the name without a
    // space: rswitch.
    call.P_switch_inline.reset();
    // The argument is printed separately and inserted into the expected text, so this test does
    // not depend on how an expression is written out.
    std::ostringstream argument;
    argument << call.fct_parameters[0];
    EXPECT_EQ(text_of(call), "f    rswitch\nfct_parameter : " + argument.str() + "\n");
}

TEST(text_forms, definitions) {
    T_enum_definition enum_definition;
    enum_definition.name_vals = {{C_shared_text("A"), 0}, {C_shared_text("B"), 1}};
    enum_definition.bit_size = 8;
    enum_definition.representation_type = "uint8";
    std::ostringstream os;
    // The pair has the type of a std::map entry, with a const key. The label passed last goes in
    // front of the key.
    print_entry(os, std::pair<const std::string, T_enum_definition>("E", enum_definition), "enum ");
    // The closing line holds the bit size, the signed flag as 0 or 1, and the representation type.
    EXPECT_EQ(os.str(), "enum E : A    0\nB    1\n8 0 uint8\n");

    T_struct_definition struct_definition;
    struct_definition.printf_args = "(\"%d\", a)";
    struct_definition.field_struct_idx = 0;
    struct_definition.fields.resize(1);
    struct_definition.fields[0].type = "uint8";
    struct_definition.fields[0].name = "a";
    // Empties the stream, as each expected text covers one entry.
    os.str("");
    print_entry(os, std::pair<const std::string, T_struct_definition>("S", struct_definition), "");
    // The struct text ends with a line break of its own and the entry adds another, hence the
    // blank line.
    EXPECT_EQ(os.str(), "S : field_struct_idx 0\nprintf_args (\"%d\", a)\nuint8    a ;\n\n");

    os.str("");
    print_entry(os, std::pair<const std::string, std::string>("A", "uint8{d=hex}"), "alias ");
    EXPECT_EQ(os.str(), "alias A : uint8{d=hex}\n");
}

}  // namespace
}  // namespace morvane
