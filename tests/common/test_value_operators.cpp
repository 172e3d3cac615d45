/*
 * Pins down what the operators of C_value return and how they refuse. Tables pair operands, or a
 * closure, with the expected outcome, and one loop under a table runs its rows, so a new case is
 * normally one more row. Value rows check type, number and text together, while refusal rows
 * compare the whole failure text. The later tests follow what travels beside the number, namely
 * the bit position and the external type, and what a refused compound assignment leaves behind.
 * The tests share nothing but constants and stateless helpers, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "common/C_byte_interpret_exception.h"
#include "common/C_value.h"
#include "common/fixtures.h"

namespace morvane {
namespace {

using namespace test;

// K_min and K_max are the ends of the 64-bit range, where addition, subtraction and multiplication
// are expected to wrap and division is expected to refuse.
constexpr std::int64_t K_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t K_max = std::numeric_limits<std::int64_t>::max();

// Takes the value by copy, so a temporary can be given a type name within an expression and the
// caller's own object stays as it was.
C_value typed(C_value value, const char* type_name) {
    value.set_external_type(type_name);
    return value;
}

using T_operation = C_value (*)(const C_value&, const C_value&);

// clang-format off
constexpr T_operation K_add = [](const C_value& l, const C_value& r) { return l + r; };
// An operator cannot be stored in a table directly. A lambda without captures converts to a plain
// function pointer, which gives the whole group one type that fits a table column.
constexpr T_operation K_sub = [](const C_value& l, const C_value& r) { return l - r; };
constexpr T_operation K_mul = [](const C_value& l, const C_value& r) { return l * r; };
constexpr T_operation K_div = [](const C_value& l, const C_value& r) { return l / r; };
// Kept apart from K_div because two integers differ between them: 7 and 2 give the float 3.5 here
// and the integer 3 there.
constexpr T_operation K_fdiv = [](const C_value& l, const C_value& r) { return divide_as_float(l, r); };
constexpr T_operation K_mod = [](const C_value& l, const C_value& r) { return l % r; };
constexpr T_operation K_and = [](const C_value& l, const C_value& r) { return l & r; };
constexpr T_operation K_or = [](const C_value& l, const C_value& r) { return l | r; };
constexpr T_operation K_xor = [](const C_value& l, const C_value& r) { return l ^ r; };
constexpr T_operation K_shl = [](const C_value& l, const C_value& r) { return l << r; };
constexpr T_operation K_shr = [](const C_value& l, const C_value& r) { return l >> r; };
constexpr T_operation K_pow = [](const C_value& l, const C_value& r) { return compute_power(l, r); };
// clang-format on

TEST(Value_operators, arithmetic_results) {
    // Integer division truncates toward zero and the remainder keeps the sign of the dividend: -7
    // / 2 is -3 and -7 % 2 is -1. Shift counts act modulo 64, so 65 shifts by 1, and -1 shifts by
    // 63 and yields K_min. Integer powers have edges of their own: 2 to the -1 is 0, the exponent
    // 2^32 + 2 acts like 2, and 2 to the 100 is expected as K_min, where a wrapping product would
    // be 0.
    const struct {
        C_value lhs;
        T_operation operation;
        C_value rhs;
        C_value::E_type type;
        // A double cannot tell neighbours apart near the ends of the range: K_max becomes 2^63
        // here. The text column is what checks such results to the last digit.
        double number;
        const char* text;
    } K_cases[] = {
        {C_value(7), K_div, C_value(2), C_value::E_type_integer, 3, "3"},
        {C_value(-7), K_div, C_value(2), C_value::E_type_integer, -3, "-3"},
        {C_value(-7), K_mod, C_value(2), C_value::E_type_integer, -1, "-1"},
        {C_value(7), K_mod, C_value(-2), C_value::E_type_integer, 1, "1"},
        {C_value(7), K_fdiv, C_value(2), C_value::E_type_float, 3.5, "3.5"},
        {C_value(6), K_fdiv, C_value(3), C_value::E_type_float, 2, "2"},
        {C_value(7.0), K_div, C_value(2), C_value::E_type_float, 3.5, "3.5"},
        {C_value(7.9), K_fdiv, C_value(2), C_value::E_type_float, 3.95, "3.95"},
        {C_value(1.0), K_div, C_value(0), C_value::E_type_float, INFINITY, "inf"},
        {C_value(K_max), K_add, C_value(1), C_value::E_type_integer, static_cast<double>(K_min),
         "-9223372036854775808"},
        {C_value(K_min), K_sub, C_value(1), C_value::E_type_integer, static_cast<double>(K_max),
         "9223372036854775807"},
        {C_value(K_max), K_mul, C_value(2), C_value::E_type_integer, -2, "-2"},
        {C_value(2), K_add, C_value(0.5), C_value::E_type_float, 2.5, "2.5"},
        {C_value(1.5), K_mul, C_value(2), C_value::E_type_float, 3, "3"},
        {C_value(1), K_shl, C_value(64), C_value::E_type_integer, 1, "1"},
        {C_value(1), K_shl, C_value(65), C_value::E_type_integer, 2, "2"},
        {C_value(1), K_shl, C_value(-1), C_value::E_type_integer, static_cast<double>(K_min),
         "-9223372036854775808"},
        {C_value(-8), K_shr, C_value(1), C_value::E_type_integer, -4, "-4"},
        {C_value(12), K_and, C_value(10), C_value::E_type_integer, 8, "8"},
        {C_value(12), K_or, C_value(10), C_value::E_type_integer, 14, "14"},
        {C_value(12), K_xor, C_value(10), C_value::E_type_integer, 6, "6"},
        {C_value("ab"), K_add, C_value("cd"), C_value::E_type_string, 0, "abcd"},
        {C_value(2), K_pow, C_value(10), C_value::E_type_integer, 1024, "1024"},
        {C_value(2), K_pow, C_value(-1), C_value::E_type_integer, 0, "0"},
        {C_value(2.0), K_pow, C_value(2), C_value::E_type_float, 4, "4"},
        {C_value(2), K_pow, C_value(0.5), C_value::E_type_float, std::sqrt(2.0), "1.41421"},
        {C_value(2), K_pow, C_value((std::int64_t{1} << 32) + 2), C_value::E_type_integer, 4, "4"},
        {C_value(2), K_pow, C_value(100), C_value::E_type_integer, static_cast<double>(K_min),
         "-9223372036854775808"},
    };
    for (const auto& [lhs, operation, rhs, type, number, text] : K_cases) {
        // A function pointer has no readable name in a failure report, so the operands and the
        // expected text identify the row.
        SCOPED_TRACE(lhs.as_string() + " , " + rhs.as_string() + " gives " + text);
        const C_value result = operation(lhs, rhs);
        EXPECT_EQ(result.get_type(), type);
        // The number column is a mere placeholder in a string row, so it is not compared there.
        if (type != C_value::E_type_string) {
            EXPECT_EQ(result.as_flt(), number);
        }
        EXPECT_EQ(result.as_string(), text);
    }

    // The integer that a conversion makes from 7.9 divides as 7.
    C_value converted(7.9);
    converted.convert_to_int(0);
    // 7 / 2 gives 3.5. A fraction that survived the conversion would show up as 3.95.
    EXPECT_EQ(divide_as_float(converted, C_value(2)).get_flt(), 3.5);
    EXPECT_EQ((converted / C_value(2)).get_int(), 3);
}

// The quotient of K_min and -1 would be 2^63, one more than K_max, and C++ leaves both / and %
// undefined for that pair. A check therefore has to come before the machine operation, for the
// remainder as well, whose message also says "divided by".
TEST(Value_operators, integer_division_by_zero_and_its_overflow_are_fatal) {
    EXPECT_EQ(fatal_message([] { (void)(C_value(1) / C_value(0)); }), "FATAL :  Division by zero");
    EXPECT_EQ(fatal_message([] { (void)(C_value(1) % C_value(0)); }), "FATAL :  Division by zero");
    EXPECT_EQ(fatal_message([] { (void)(C_value(K_min) / C_value(-1)); }),
              "FATAL :  Overflow : -9223372036854775808 divided by -1");
    EXPECT_EQ(fatal_message([] { (void)(C_value(K_min) % C_value(-1)); }),
              "FATAL :  Overflow : -9223372036854775808 divided by -1");
    // K_min as dividend is fine with another divisor, so the overflow check must look at both
    // operands.
    EXPECT_EQ((C_value(K_min) / C_value(1)).get_int(), K_min);
}

TEST(Value_operators, comparisons) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): an address that is compared and never followed
    auto* P_store = reinterpret_cast<T_interpret_read_values*>(std::uintptr_t{64});
    // Messages compare by the address they hold: the same address is equal, and a message made
    // without one differs.
    const C_value msg(C_value::E_type_msg, P_store);
    const C_value nan(std::nan(""));
    EXPECT_TRUE(C_value(1) == C_value(1.0));
    // Turning the float into an integer would make both sides 3, so a mixed pair has to be
    // compared as floats.
    EXPECT_TRUE(C_value(3) < C_value(3.5));
    // As doubles, both sides would round to 2^63 and compare equal.
    EXPECT_TRUE(C_value(K_max) > C_value(K_max - 1));  // integers are not compared as doubles
    EXPECT_TRUE(C_value("ab") < C_value("abc"));
    EXPECT_TRUE(C_value("abc") < C_value("abd"));
    EXPECT_TRUE(C_value("a\xff") > C_value("ab"));  // bytes compare unsigned
    EXPECT_TRUE(C_value("x") == C_value("x"));
    EXPECT_TRUE(C_value("x") != C_value("y"));
    EXPECT_TRUE(msg == C_value(C_value::E_type_msg, P_store));
    EXPECT_TRUE(msg != C_value(C_value::E_type_msg));
    EXPECT_TRUE(nan != nan);
    // NaN is unordered, so these five are false while != is true. An operator written as the
    // negation of another, such as >= as "not <", would break this.
    EXPECT_FALSE(nan == nan || nan < C_value(1) || nan <= C_value(1) || nan > C_value(1) ||
                 nan >= C_value(1));
    // 0.5 counts as true, so the truth test must not truncate to an integer first, which would
    // give 0.
    EXPECT_TRUE(C_value(0.5) && C_value(1));
    EXPECT_FALSE(C_value(0.5) && C_value(0));
    // A struct counts as false here instead of being refused, unlike in the comparisons and the
    // arithmetic.
    EXPECT_FALSE(C_value(C_value::E_type_struct) || C_value(0));
    EXPECT_TRUE(nan && msg);
}

// When neither operand fits, the arithmetic rows expect the right one to be named (msg - text
// reports string), while msg >= structure reports the left one. Binary operators report their
// compound form, += for +, and divide_as_float reports /=. The row number || text fails although
// the left side is already true, so the logical operators do not short-circuit the type check.
TEST(Value_operators, refusals_name_the_operator_and_the_type) {
    const C_value text("t");
    const C_value number(1);
    const C_value msg(C_value::E_type_msg);
    const C_value structure(C_value::E_type_struct);
    const struct {
        std::function<void()> operation;
        const char* message;
    } K_cases[] = {
        {[&] { (void)(text == number); }, "A_type (string)  != rhs.A_type (integer) "},
        {[&] { (void)(number < text); }, "A_type (integer)  != rhs.A_type (string) "},
        {[&] { (void)(msg == number); }, "A_type (msg)  != rhs.A_type (integer) "},
        // NOLINTNEXTLINE(misc-redundant-expression): the operator refuses the type, whatever the operands
        {[&] { (void)(structure == structure); }, "FATAL :  operator == could NOT be used for struct"},
        {[&] { (void)(number != structure); }, "FATAL :  operator != could NOT be used for struct"},
        // NOLINTNEXTLINE(misc-redundant-expression): the operator refuses the type, whatever the operands
        {[&] { (void)(msg < msg); }, "FATAL :  operator < could NOT be used for msg"},
        {[&] { (void)(msg >= structure); }, "FATAL :  operator >= could NOT be used for msg"},
        {[&] { (void)(number <= structure); }, "FATAL :  operator <= could NOT be used for struct"},
        {[&] { (void)(text && number); }, "A_type (string)  == E_type_string (string) "},
        {[&] { (void)(number || text); }, "rhs.A_type (string)  == E_type_string (string) "},
        {[&] { (void)(text + number); }, "A_type (string)  != rhs.A_type (integer) "},
        {[&] { (void)(number + msg); }, "FATAL :  operator += could NOT be used for msg"},
        {[&] { (void)(structure + number); }, "FATAL :  operator += could NOT be used for struct"},
        {[&] { (void)(msg - text); }, "FATAL :  operator -= could NOT be used for string"},
        {[&] { (void)(structure * msg); }, "FATAL :  operator *= could NOT be used for msg"},
        {[&] { (void)(number / structure); }, "FATAL :  operator /= could NOT be used for struct"},
        {[&] { (void)divide_as_float(text, number); }, "FATAL :  operator /= could NOT be used for string"},
        {[&] { (void)compute_power(number, msg); }, "FATAL :  operator ** could NOT be used for msg"},
        {[&] { (void)(C_value(1.5) % number); }, "A_type (float)  != E_type_integer (integer) "},
        {[&] { (void)(number << C_value(1.5)); }, "rhs.A_type (float)  != E_type_integer (integer) "},
        {[&] { (void)(text & number); }, "A_type (string)  != E_type_integer (integer) "},
    };
    for (const auto& [operation, message] : K_cases) {
        // The whole text is compared, including the space that ends the messages of failed
        // conditions.
        EXPECT_EQ(fatal_message(operation), message);
    }
}

// A position is a bit offset and a size. external_bits shows the external type as a signed width:
// 8 for uint8, -16 for int16 and 0 where no type was set.
TEST(Value_operators, results_cover_the_operands_positions_and_take_the_first_external_type) {
    const C_value low = positioned(typed(C_value(1), "uint8"), 0, 8);
    const C_value high = positioned(typed(C_value(2), "int16"), 16, 8);

    const C_value both = low + high;
    EXPECT_EQ(both.get_bit_position_offset(), 0);
    // The result spans from the lowest start to the highest end, gap included: bits 0 to 7 and 16
    // to 23 give offset 0 and size 24.
    EXPECT_EQ(both.get_bit_position_size(), 24);
    EXPECT_EQ(external_bits(both), 8);

    // An operand without a position or type adds nothing, so the sum takes both from the other
    // operand, whichever side that is on.
    for (const C_value& sum : {C_value(1) + high, high + C_value(1)}) {
        EXPECT_EQ(sum.get_bit_position_offset(), 16);
        EXPECT_EQ(sum.get_bit_position_size(), 8);
        EXPECT_EQ(external_bits(sum), -16);
    }
    // Bits 2 and 3 lie within bits 0 to 7, so the union is simply the larger range.
    const C_value inside = positioned(C_value(4), 2, 2) * low;
    EXPECT_EQ(inside.get_bit_position_offset(), 0);
    EXPECT_EQ(inside.get_bit_position_size(), 8);

    C_value target = low;
    // The compound form merges positions in the same way, and here the target itself changes: 1 -
    // 2 is -1 over 24 bits.
    target -= high;
    EXPECT_EQ(target.get_int(), -1);
    EXPECT_EQ(target.get_bit_position_size(), 24);

    // A power does not inherit from its base: the size stays -1, the mark of no position, and
    // there is no external type. With a positioned exponent, as in the next case, the result does
    // take the offset 16.
    const C_value squared = compute_power(high, C_value(2));
    EXPECT_EQ(squared.get_bit_position_size(), -1);
    EXPECT_EQ(external_bits(squared), 0);
    const C_value raised = compute_power(C_value(2), high);
    EXPECT_EQ(raised.get_bit_position_offset(), 16);
    EXPECT_EQ(raised.get_int(), 4);
}

// The three refusals act on one target, so a change made before a check would still be visible at
// the end. In the second one, merging positions first would already have stretched the size from 8
// to 48 bits.
TEST(Value_operators, a_refused_operation_leaves_its_operand) {
    C_value target = positioned(C_value(3), 0, 8);
    EXPECT_NE(fatal_message([&] { target -= C_value("x"); }), "nothing thrown");
    EXPECT_NE(fatal_message([&] { target += positioned(C_value("x"), 40, 8); }), "nothing thrown");
    EXPECT_NE(fatal_message([&] { target /= C_value(0); }), "nothing thrown");
    EXPECT_EQ(target.get_int(), 3);
    EXPECT_EQ(target.get_bit_position_size(), 8);
}

}  // namespace
}  // namespace morvane
