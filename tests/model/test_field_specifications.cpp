// Each specification of a field is given once; a later one that would clash with it is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatal_message.h"
#include "language/field_specifications.h"

namespace morvane {
namespace {

// One field's history and its outcome. The specifications are applied in turn to the same field,
// and a row can hold one that packs several settings, such as q=2:o=1.
struct T_specification_case {
    const char* what;
    std::vector<std::string> specifications;  // in the order the setters see them
    std::string message;                      // of the last one; "" when all are accepted
};

// A refusal quotes the value already stored, not the new one: q=2 then q=3 reports 2. Order
// matters as well: an offset may follow a quantum, but a quantum after an offset is refused. An
// expression (tei or tef) excludes both, whichever comes first.
TEST(field_specifications, each_is_set_once) {
    // Shared by the rows where an expression is already set. The check behind it compares a bool
    // with false, so the message shows 1 and 0 instead of a stored text and "".
    const char* const K_is_defined = "field.transform_expression.is_defined() (1)  != false (0) ";
    const T_specification_case cases[] = {
        {"quantum then offset", {"q=2", "o=1"}, ""},
        {"quantum and offset in one block", {"q=2:o=1"}, ""},
        {"offset then quantum", {"o=-10", "q=2"}, "field.transform_offset.as_string() (-10)  != \"\" () "},
        {"second quantum", {"q=2", "q=3"}, "field.transform_quantum.as_string() (2)  != \"\" () "},
        {"second offset", {"o=1", "o=2"}, "field.transform_offset.as_string() (1)  != \"\" () "},
        {"integer transform after a quantum",
         {"q=2", "tei=2*x"},
         "field.transform_quantum.as_string() (2)  != \"\" () "},
        {"float transform after a quantum",
         {"q=2", "tef=x/2"},
         "field.transform_quantum.as_string() (2)  != \"\" () "},
        {"float transform after an offset",
         {"o=1", "tef=x/2"},
         "field.transform_offset.as_string() (1)  != \"\" () "},
        {"quantum after a transform", {"tei=x", "q=2"}, K_is_defined},
        {"offset after a transform", {"tef=x", "o=2"}, K_is_defined},
        {"second transform", {"tei=x", "tei=x+1"}, K_is_defined},
        {"second no-statement value", {"ns=5", "ns=6"}, "field.no_statement.as_string() (5)  != \"\" () "},
        {"display then display expression", {"d=hex", "de=x"}, "field.str_display (hex)  != \"\" () "},
        {"display expression then display",
         {"de=x", "d=hex"},
         "field.str_display_expression (x)  != \"\" () "},
        {"second display", {"d=hex", "d=oct"}, "field.str_display (hex)  != \"\" () "},
        {"second sub-dissector", {"dissector=a", "dissector=b"}, "field.str_dissector (a)  != \"\" () "},
        {"second decoder", {"decoder=nil", "decoder=f"}, "field.str_decoder_function (nil)  != \"\" () "},
        {"second byte order",
         {"byte_order=big_endian", "byte_order=x"},
         "field.str_byte_order (big_endian)  != \"\" () "},
        {"constraints add up", {"min=12:max=19", "min=2:max=9", "max=30", "min=1"}, ""},
    };
    for (const T_specification_case& c : cases) {
        // Fresh definitions and a fresh field for each row, because a setting left over from the
        // row before would cause a refusal.
        T_type_definitions types;
        T_field_type_name field;
        field.type = "uint8";
        std::string message;
        for (const std::string& specification : c.specifications) {
            // Each pass overwrites the message, so the comparison after the loop is about the last
            // specification of the row.
            message = get_fatal_message([&] { set_field_specification(types, field, specification); });
        }
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST(field_specifications, what_they_store) {
    T_type_definitions types;
    T_field_type_name field;
    field.type = "uint16";
    // All of these must be accepted by one field: the setters run in this order, with min and max
    // given several times while the others come once.
    for (const char* specification : {"min=1", "max=30", "min=2:max=9", "min=12:max=19", "d=%d", "q=0.5",
                                      "dissector=ip", "byte_order=little_endian"}) {
        set_field_specification(types, field, specification);
    }
    // Blocks arrive from the last written to the first, so each constraint goes in front.
    ASSERT_EQ(field.constraints.size(), 4u);
    // min=1 was applied first and therefore stands last, while min=12:max=19 was applied last and
    // stands first. A bound that was not given reads as an empty text, as the min of max=30 does.
    const char* const expected[][2] = {{"12", "19"}, {"2", "9"}, {"", "30"}, {"1", ""}};
    for (std::size_t idx = 0; idx < 4; ++idx) {
        EXPECT_EQ(field.constraints[idx].min.as_string(), expected[idx][0]) << idx;
        EXPECT_EQ(field.constraints[idx].max.as_string(), expected[idx][1]) << idx;
    }
    // The stored format differs from the given %d: I64 is the length prefix for 64-bit integers in
    // Microsoft's printf.
    EXPECT_EQ(field.str_display, "%I64d");
    // A quantum of 0.5 is kept as a float, and the uint16 field must then be handled as a float
    // too.
    EXPECT_EQ(field.transform_quantum.get_type(), C_value::E_type_float);
    EXPECT_TRUE(field.must_be_float());
    EXPECT_EQ(field.str_byte_order, "little_endian");

    T_field_type_name other;
    set_field_specification(types, other, "dissector=ip");
    // The assignment in the argument empties the field before the call. Without it the second
    // dissector would be refused, as one is already set.
    set_field_specification(types, other = T_field_type_name(), "dissector=tcp");
    // The names are gathered in types, across fields. ip was given twice, by the first field and
    // by this one, but is listed once.
    EXPECT_EQ(types.vector_dissector_name, (std::vector<std::string>{"ip", "tcp"}));

    T_field_type_name expression;
    // The tef form records float as the type of its result, and an expression alone is enough to
    // ask for post treatment.
    set_field_specification(types, expression, "tef=x/2");
    EXPECT_TRUE(expression.transform_expression.is_defined());
    EXPECT_EQ(expression.transform_expression_type, C_value::E_type_float);
    EXPECT_TRUE(expression.has_post_treatment());
}

TEST(field_specifications, values_from_their_text) {
    T_type_definitions types;
    // Named constants are looked up in the type definitions, so this entry must exist before
    // K::limit is built.
    types.map_const_value["K::limit"] = C_value(100);
    // The number column is what as_flt must give. A string that holds no number, such as "ab",
    // counts as 0 there.
    const struct {
        const char* text;
        C_value::E_type type;
        double number;
    } cases[] = {
        {"12", C_value::E_type_integer, 12},   {"0x10", C_value::E_type_integer, 16},
        {"2.5", C_value::E_type_float, 2.5},   {"K::limit", C_value::E_type_integer, 100},
        {"\"ab\"", C_value::E_type_string, 0}, {"3.1415927/180.0", C_value::E_type_float, 3.1415927 / 180.0},
    };
    // The quotient in the last row is worked out from the text, so it must match the same division
    // done in C++, within the few units of rounding that EXPECT_DOUBLE_EQ allows.
    for (const auto& c : cases) {
        const C_value value = build_value_from_text(types, c.text);
        EXPECT_EQ(value.get_type(), c.type) << c.text;
        EXPECT_DOUBLE_EQ(value.as_flt(), c.number) << c.text;
    }
    EXPECT_EQ(build_value_from_text(types, "\"ab\"").as_string(), "ab");
}

TEST(field_specifications, parameter_in_parentheses) {
    // Which parameter is allowed depends on the type: empty parentheses pass for string and
    // string_nl but not for uint8, and * passes for raw, subproto and insproto but not for uint8.
    // A plain size such as 4 is accepted for uint8.
    const struct {
        const char* type;
        const char* text;
        std::string message;
    } cases[] = {
        {"string", "", ""},
        {"string_nl", "", ""},
        {"uint8", "", plain("() forbidden for uint8")},
        {"raw", "*", ""},
        {"subproto", "*", ""},
        {"insproto", "*", ""},
        {"uint8", "*", plain("(*) forbidden for uint8")},
        {"uint8", "4", ""},
    };
    const T_type_definitions types;
    for (const auto& c : cases) {
        T_field_type_name field;
        field.type = c.type;
        EXPECT_EQ(get_fatal_message([&] { set_field_size_or_parameter(types, field, c.text); }), c.message)
            << c.type << "(" << c.text << ")";
        // A refused parameter must leave the field as it was, with an empty text.
        EXPECT_EQ(field.str_size_or_parameter, c.message.empty() ? c.text : "");
    }
    T_field_type_name field;
    field.type = "raw";
    set_field_size_or_parameter(types, field, "4");
    EXPECT_TRUE(field.has_post_treatment());
    // The parameter can be given once. The message shows 4, the value already stored, and not the
    // 5 that was refused.
    EXPECT_EQ(get_fatal_message([&] { set_field_size_or_parameter(types, field, "5"); }),
              "field.str_size_or_parameter (4)  != \"\" () ");
}

}  // namespace
}  // namespace morvane
