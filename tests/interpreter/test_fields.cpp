// Arrays and their elements, and the struct, switch and bitfield types.
#include <gtest/gtest.h>

#include "common/C_byte_interpret_exception.h"
#include "common/bounds.h"
#include "interpret_rows.h"

namespace morvane::test {
namespace {

// An interpretation left with only `steps` steps. Too few to begin it give a failure only.
T_interpreted interpret_within(C_interpret_rows& rows, std::string_view hex, std::int64_t steps,
                               T_interpret_data& data, bool is_traced = false) {
    const C_step_budget_temporary budget(0);
    spend_steps(K_max_steps - steps);
    try {
        return rows.interpret(hex, is_traced, &data);
    } catch (const C_byte_interpret_exception&) {
        return {};
    }
}

// Every record of the store: its name, display text, position and external type.
std::string get_records(const T_interpret_data& data) {
    T_interpret_read_values::T_named_values values;
    data.get_multiple_P_attribute_value_of_read_variable("*", values);
    std::string text;
    for (const auto& [name, P_attribute_value] : values) {
        const C_value& value = P_attribute_value->get_value();
        text += name + " = " + P_attribute_value->as_display_string() + " at " +
                std::to_string(value.get_bit_position_offset()) + "+" +
                std::to_string(value.get_bit_position_size()) + " of " +
                std::to_string(value.get_external_type_bit_size()) + "\n";
    }
    return text;
}

TEST(Fields, ArraysExpandWithTheFirstDimensionFastest) {
    const std::vector<T_row> rows = {
        {"uint8[2][3] x ;", "000102030405",
         "x[0][0] = 0\nx[1][0] = 1\nx[0][1] = 2\nx[1][1] = 3\nx[0][2] = 4\nx[1][2] = 5\n"},
        {"uint8[0] x ; uint8 y ;", "07", "y = 7\n"},
        {"uint8[*] x ;", "010203", "x[0] = 1\nx[1] = 2\nx[2] = 3\n"},
        {"uint8[*] x ;", "", ""},
        // The stop test runs at elements 0, 3 and 6 only.
        {"uint8[3][*] x ;", "010203040506",
         "x[0][0] = 1\nx[1][0] = 2\nx[2][0] = 3\nx[0][1] = 4\nx[1][1] = 5\nx[2][1] = 6\n"},
        {"struct T { uint8 a ; } T[*] t ;", "0102", "t[0].a = 1\nt[1].a = 2\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(Fields, AtLeastOneElementEvenWithoutData) {
    const T_interpreted interpreted = interpret_row("uint8[+] x ;", "");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.record.find("missing x[0]"), std::string::npos) << interpreted.record;
}

TEST(Fields, WrongArraySizeFailsTheField) {
    const std::vector<T_row> rows = {
        {"struct T { uint8[n] x ; uint8 y ; } var int32 n = -1 ; T t ;", "07", "Error array size= n for t\n"},
        {"struct T { uint8[n] x ; uint8 y ; } var string n = \"a\" ; T t ;", "07",
         "Error array size= n for t\n"},
        // A product of dimensions that would wrap is a wrong size too.
        {"struct T { uint8[n][n] x ; uint8 y ; } var int32 n = 65536 ; T t ;", "07",
         "Error array size= n for t\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description;
        // The names are those of the enclosing element.
        EXPECT_NE(interpreted.record.find("error t: " + std::string(row.expected_out)), std::string::npos)
            << row.description << '\n'
            << interpreted.record;
        // Nothing of the field is read, and its list goes on.
        EXPECT_NE(interpreted.err.find("Error array size= n data= t\nError struct idx= 0 data= t\n"),
                  std::string::npos)
            << interpreted.err;
        EXPECT_NE(interpreted.out.find("t.y = 7\n"), std::string::npos) << interpreted.out;
    }
}

TEST(Fields, StructElementsHaveGroupsInTheStoreAndTheOutput) {
    C_interpret_rows rows("struct T { uint8 a ; uint8 b ; } T[2] x ;");
    T_interpret_data data;
    const T_interpreted interpreted = rows.interpret("01020304", false, &data);
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.record,
              "{ x[0]\nx[0].a = 1\nx[0].b = 2\n} x[0] 16\n{ x[1]\nx[1].a = 3\nx[1].b = 4\n} x[1] 16\n");
    std::int64_t value = 0;
    EXPECT_TRUE(data.get_integer_value_of_read_variable("x[1].a", value));
    EXPECT_EQ(value, 3);
}

TEST(Fields, GroupEndsExactlyWhenItBegan) {
    const std::vector<T_row> rows = {
        // Output lowered inside the element: its end is still reported.
        {"struct T { uint8 a ; output -- ; } T t ; output ++ ;", "01", "{ t\nt.a = 1\n} t 8\n"},
        // Output raised inside a hidden element: no end without a begin.
        {"struct T { uint8 a ; output ++ ; } output -- ; T t ; uint8 b ;", "0102", "b = 2\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description;
        EXPECT_EQ(interpreted.record, row.expected_out) << row.description;
    }
}

TEST(Fields, SettingsOfAFieldHoldAroundItsGroups) {
    const std::vector<T_row> rows = {
        // A hidden element shows no item of its own, whether typed or written inline.
        {"struct T { uint8 a ; } hide T s ; uint8 b ;", "0102", "b = 2\n"},
        {"hide struct { uint8 a ; } s ; uint8 b ;", "0102", "b = 2\n"},
        {"bitfield8 B { uint3 low ; uint5 high ; } hide B s ; uint8 b ;", "0102", "b = 2\n"},
        {"uint8 k ; hide switch (k) { case 1 : uint8 one ; } uint8 b ;", "010203", "k = 1\nb = 3\n"},
        // Shown inside hidden output: the item and what it holds.
        {"output -- ; show struct { uint8 a ; } s ; uint8 b ;", "0102", "{ s\ns.a = 1\n} s 8\n"},
        // A decoder command names a decoder, not an element.
        {"decoder decoder_base64 ; uint8 b ; decoder nil ;", "51513d3d", "b = 65\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.err;
        EXPECT_EQ(interpreted.record, row.expected_out) << row.description;
    }

    C_interpret_rows forgetting("forget struct { uint8 a ; } s ; uint8 b ;");
    T_interpret_data data;
    EXPECT_TRUE(forgetting.interpret("0102", false, &data).is_ok);
    EXPECT_FALSE(data.is_read_variable("s.a"));
    EXPECT_TRUE(data.is_read_variable("b"));
}

TEST(Fields, GroupsNestedTooDeepEndWithTheirBound) {
    // Each level is a struct type and four inline blocks: five groups, one struct nesting.
    const T_interpreted interpreted = interpret_row(
        "struct T ; struct T { struct { struct { struct { struct { T t ; } d ; } c ; } b ; } a ; } T t ;",
        "");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.out.find("fatal : FATAL :  Groups are nested deeper than the limit of 400"),
              std::string::npos)
        << interpreted.record.substr(interpreted.record.size() - 300);
}

TEST(Fields, ZeroStructReadsNothing) {
    const T_interpreted interpreted =
        interpret_row("struct T { uint8 a ; uint16 b ; } var T z = zero ; uint8 after ;", "07");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    EXPECT_EQ(interpreted.out, "z.a = 0\nz.b = 0\nafter = 7\n");
}

TEST(Fields, VarStructCopiesAnExistingVariable) {
    C_interpret_rows rows("struct T { uint8 a ; uint8 b ; } T t ; var T copy = \"t\" ;");
    T_interpret_data data;
    const T_interpreted interpreted = rows.interpret("0102", false, &data);
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    std::int64_t value = 0;
    EXPECT_TRUE(data.get_integer_value_of_read_variable("copy.b", value));
    EXPECT_EQ(value, 2);
}

TEST(Fields, SwitchTakesTheFirstMatchingCase) {
    const std::vector<T_row> rows = {
        {"switch S uint8 { case 1 : uint8 one ; case 2 : uint8 two ; } uint8 k ; S(k) s ;", "02 09",
         "k = 2\ns.two = 9\n"},
        // A default case before a matching one is taken.
        {"switch S uint8 { default : uint8 other ; case 1 : uint8 one ; } uint8 k ; S(k) s ;", "01 09",
         "k = 1\ns.other = 9\n"},
        {"switch S string { case \"a\" : uint8 a ; case \"b\" : uint8 b ; } var string k = \"b\" ; S(k) s ;",
         "09", "k = b\ns.b = 9\n"},
        {"switch_expr S { case (v > 5) : uint8 big ; default : uint8 small ; } uint8 v ; S s ;", "09 01",
         "v = 9\ns.big = 1\n"},
        {"uint8 k ; switch (k) { case 1 : uint8 one ; }", "01 05", "k = 1\none = 5\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(Fields, SwitchWithoutAMatchingCaseFailsTheField) {
    const T_interpreted interpreted =
        interpret_row("switch S uint8 { case 1 : uint8 one ; } struct T { uint8 k ; S(k) s ; } T t ;", "03");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_NE(interpreted.record.find("error t.s: Error switch bad value 3 data= s"), std::string::npos)
        << interpreted.record;
    EXPECT_NE(interpreted.err.find("Error switch bad value 3 data= t.s"), std::string::npos)
        << interpreted.err;
}

// A field of one element that changes no setting and opens no group goes from its statement straight to
// its type handler. A "show" over a shown field changes nothing but sends it through the element's
// steps, so both must give the same values, errors, builder lines and end, also when the handler fails
// or a jump leaves it.
TEST(Fields, AFieldOfOneElementGivesWhatTheElementStepsGive) {
    const std::vector<std::pair<std::string, std::string_view>> rows = {
        {"@uint8 k ; set k = k + 1 ; @string(2) s ; @raw(1) r ; @T_e e ; @var uint16 v = k * 2 ;",
         "01 6162 ff 07"},
        {"struct T { uint8 a ; } @T \"\" ; @uint8 b ;", "01 02"},
        // The handler fails, and the list goes on.
        {"switch S uint8 { case 1 : uint8 one ; } uint8 k ; @S(k) \"\" ; @uint8 after ;", "03 04"},
        // A jump out of a called function's loop.
        {"function uint8 f () { loop_nb_times (3) { @uint8 x ; break ; } return x ; } @var uint8 v = f () ;"
         " @uint8 w ;",
         "05 06"},
        // The data ends in the middle.
        {"@uint8 a ; @uint16 b ;", "01 02"},
    };
    for (const auto& [description, hex] : rows) {
        SCOPED_TRACE(description);
        const auto with = [](std::string_view marked, std::string_view prefix) {
            std::string text = "enum8 T_e { A 1 } ";
            for (const char character : marked) {
                if (character == '@') {
                    text.append(prefix);
                } else {
                    text += character;
                }
            }
            return text;
        };
        C_interpret_rows straight(with(description, ""));
        C_interpret_rows by_element(with(description, "show "));
        for (const bool is_traced : {false, true}) {
            const T_interpreted expected = by_element.interpret(hex, is_traced);
            const T_interpreted interpreted = straight.interpret(hex, is_traced);
            EXPECT_EQ(interpreted.is_ok, expected.is_ok) << is_traced;
            EXPECT_EQ(interpreted.bytes_left, expected.bytes_left) << is_traced;
            EXPECT_EQ(interpreted.out, expected.out) << is_traced;
            EXPECT_EQ(interpreted.err, expected.err) << is_traced;
            EXPECT_EQ(interpreted.record, expected.record) << is_traced;
        }
    }
}

TEST(Fields, SwitchOnAFloatIsFatal) {
    const T_interpreted interpreted =
        interpret_row("switch S uint8 { case 1 : uint8 one ; } var float64 k = 1.0 ; S(k) s ;", "01");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.record.find("discriminant_value.get_type()"), std::string::npos)
        << interpreted.record;
}

TEST(Fields, BitfieldFieldsComeFromTheContainer) {
    const T_interpreted interpreted = interpret_row("bitfield8 B { uint3 low ; uint5 high ; } B b ;", "f1");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record << interpreted.err;
    EXPECT_NE(interpreted.out.find("b.low = 1\n"), std::string::npos) << interpreted.out;
    EXPECT_NE(interpreted.out.find("b.high = 30\n"), std::string::npos) << interpreted.out;
    EXPECT_NE(interpreted.record.find("summary b:   0xf1\n"), std::string::npos) << interpreted.record;
}

TEST(Fields, BitstreamIsReadBigEndianAndTheByteOrderComesBack) {
    const T_interpreted interpreted = interpret_row(
        "bitstream16 B { uint4 a ; uint12 b ; } byte_order little_endian ; B s ; uint16 after ;",
        "1234 0100");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record << interpreted.err;
    EXPECT_NE(interpreted.out.find("s.a = 1\ns.b = 564\n"), std::string::npos) << interpreted.out;
    EXPECT_NE(interpreted.out.find("after = 1\n"), std::string::npos) << interpreted.out;
    EXPECT_NE(interpreted.record.find("summary s:   0x1234\n"), std::string::npos) << interpreted.record;
}

// The fields of a plain bitfield take their bits from its container, traced or not, and untraced its
// summary is made from it too, not by their expressions. Whatever steps are left, that way must stop
// where the expressions stop, with the same output and store; and agree on everything once the steps
// suffice.
TEST(Fields, BitfieldFromTheContainerGivesWhatTheExpressionsGive) {
    std::string sixteen_bits;
    for (int idx = 0; idx < 16; ++idx) {
        sixteen_bits += "uint1 b" + std::to_string(idx) + " ; ";
    }
    const std::vector<std::pair<std::string, std::string_view>> rows = {
        {"bitfield16 B { uint1 urgent ; uint3 priority ; uint12 zone ; } B b ;", "a5c3"},
        // Most significant bit first, with enum parts, one of a value it does not name.
        {"enum3 E { A 1 B 5 } bitstream16 B { E e ; uint4 x ; E f ; uint6 y ; } byte_order little_endian ; B "
         "b ;",
         "b6 9f"},
        // Hidden, shown, displayed and checked parts, in array elements, and used after.
        {"bitfield8 B { hide uint2 a ; uint3{d=bin:min=3} b ; show uint3{q=2:o=1} c ; } B[2] b ; "
         "var uint8 s = b[1].a + b[1].b ;",
         "e5 1b"},
        // Enough parts that a lookup of the container passes records that cost it steps.
        {"bitfield16 B { " + sixteen_bits + "} struct T { B f ; uint8 n ; } T[2] t ;", "a5c3 07 ffff 08"},
        // Beside a bitfield that goes by its expressions, and in zero mode.
        {"bitfield8 P { uint4 a ; uint4 b ; } bitfield8 V { uint4 a ; var uint8 v = a ; uint4 b ; } "
         "struct T { P p ; } P p ; V v ; P q ; var T z = zero ;",
         "12 34 56"},
    };
    for (const auto& [description, hex] : rows) {
        SCOPED_TRACE(description);
        C_interpret_rows from_container(description);
        C_interpret_rows from_expressions(description);
        for (auto& [name, bitfield] : from_expressions.type_definitions.map_bitfield_definition) {
            bitfield.is_plain = false;
        }
        // The first summary parses its print arguments, which the rest are spared.
        T_interpret_data first;
        ASSERT_TRUE(from_container.interpret(hex, false, &first).is_ok);

        for (std::int64_t steps = 0;; ++steps) {
            T_interpret_data data_from_container;
            T_interpret_data data_from_expressions;
            const T_interpreted by_container =
                interpret_within(from_container, hex, steps, data_from_container);
            const T_interpreted by_expressions =
                interpret_within(from_expressions, hex, steps, data_from_expressions);
            ASSERT_EQ(by_container.is_ok, by_expressions.is_ok) << steps;
            ASSERT_EQ(by_container.bytes_left, by_expressions.bytes_left) << steps;
            ASSERT_EQ(by_container.out, by_expressions.out) << steps;
            ASSERT_EQ(by_container.err, by_expressions.err) << steps;
            ASSERT_EQ(by_container.record, by_expressions.record) << steps;
            ASSERT_EQ(get_records(data_from_container), get_records(data_from_expressions)) << steps;
            // A traced run parses the summary each time, which spends steps of its own.
            T_interpret_data traced_data_from_container;
            T_interpret_data traced_data_from_expressions;
            const T_interpreted traced_by_container =
                interpret_within(from_container, hex, steps, traced_data_from_container, true);
            const T_interpreted traced_by_expressions =
                interpret_within(from_expressions, hex, steps, traced_data_from_expressions, true);
            ASSERT_EQ(traced_by_container.is_ok, traced_by_expressions.is_ok) << steps;
            ASSERT_EQ(traced_by_container.out, traced_by_expressions.out) << steps;
            ASSERT_EQ(traced_by_container.trace, traced_by_expressions.trace) << steps;
            ASSERT_EQ(get_records(traced_data_from_container), get_records(traced_data_from_expressions))
                << steps;
            if (by_container.is_ok) {
                EXPECT_NE(by_container.record.find("summary "), std::string::npos) << by_container.record;
                break;
            }
        }
    }
}

}  // namespace
}  // namespace morvane::test
