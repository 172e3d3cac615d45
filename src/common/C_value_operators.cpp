/*
 * Compares and combines values for the operators of the description language. Each operator first
 * settles which types it accepts: two integers are worked on exactly in 64 bits, a float on either
 * side makes both count as doubles, and texts can only be compared or joined with texts.
 * Unsuitable operands end in a fatal error before the left value changes. Arithmetic results go
 * through set_result or set_integer_result, which merge the bit positions and the external type
 * before the new number replaces the old content.
 */
#include <cmath>
#include <functional>

#include "common/C_value.h"
#include "common/bounds.h"

namespace morvane {
namespace {

bool is_either(C_value::E_type type, const C_value& lhs, const C_value& rhs) {
    return lhs.get_type() == type || rhs.get_type() == type;
}

bool are_integers(const C_value& lhs, const C_value& rhs) {
    return lhs.get_type() == C_value::E_type_integer && rhs.get_type() == C_value::E_type_integer;
}

// Once this returns, both operands are integers or floats. With several unsuitable types the
// message names the first in the order string, msg, struct.
void check_numbers(const C_value& lhs, const C_value& rhs, const char* symbol) {
    for (const C_value::E_type type : {C_value::E_type_string, C_value::E_type_msg, C_value::E_type_struct}) {
        if (is_either(type, lhs, rhs)) {
            M_FATAL("operator " << symbol << " could NOT be used for " << type);
        }
    }
}

// Beside a float, an integer counts with its signed 64 bits.
double get_double(const C_value& number) {
    return number.get_type() == C_value::E_type_float ? number.as_flt()
                                                      : static_cast<double>(number.as_int());
}

// Unsigned arithmetic wraps around where signed arithmetic is undefined.
std::uint64_t get_bits(const C_value& integer) {
    return static_cast<std::uint64_t>(integer.as_int());
}

// Guards both / and %, as C++ leaves these two cases undefined for each. The smallest integer
// divided by -1 would be 2 to the 63rd, one more than the largest.
void check_division(std::int64_t dividend, std::int64_t divisor) {
    if (divisor == 0) {
        M_FATAL("Division by zero");
    }
    if (divisor == -1 && dividend == std::numeric_limits<std::int64_t>::min()) {
        M_FATAL("Overflow : " << dividend << " divided by -1");
    }
}

}  // namespace

template <class T_compare>
bool C_value::compare(const C_value& rhs, const char* symbol, T_compare holds) const {
    // Integers are compared before any turn to double, which would make 9007199254740993 equal to
    // 9007199254740992.
    if (are_integers(*this, rhs)) {
        return holds(A_integer, rhs.A_integer);
    }
    if (is_either(E_type_string, *this, rhs)) {
        M_CHECK_EQ(A_type, rhs.A_type);
        // Steps are spent for the shorter text only: 3 bytes against 1000 count as 3.
        spend_steps_on_bytes(std::min(A_str.str().size(), rhs.A_str.str().size()));
        return holds(A_str.str(), rhs.A_str.str());
    }
    constexpr bool K_is_equality =
        std::same_as<T_compare, std::equal_to<>> || std::same_as<T_compare, std::not_equal_to<>>;
    // Messages are equal when they refer to the same store. They have no order, so "<" and its
    // like go on to check_numbers and are refused there, as structs are for every comparison.
    if (K_is_equality && is_either(E_type_msg, *this, rhs)) {
        M_CHECK_EQ(A_type, rhs.A_type);
        return holds(A_integer, rhs.A_integer);
    }
    check_numbers(*this, rhs, symbol);
    return holds(get_double(*this), get_double(rhs));
}

bool C_value::operator==(const C_value& rhs) const {
    return compare(rhs, "==", std::equal_to<>());
}

bool C_value::operator!=(const C_value& rhs) const {
    return compare(rhs, "!=", std::not_equal_to<>());
}

bool C_value::operator<(const C_value& rhs) const {
    return compare(rhs, "<", std::less<>());
}

bool C_value::operator<=(const C_value& rhs) const {
    return compare(rhs, "<=", std::less_equal<>());
}

bool C_value::operator>(const C_value& rhs) const {
    return compare(rhs, ">", std::greater<>());
}

bool C_value::operator>=(const C_value& rhs) const {
    return compare(rhs, ">=", std::greater_equal<>());
}

void C_value::check_no_strings(const C_value& rhs) const {
    M_CHECK_NE(A_type, E_type_string);
    M_CHECK_NE(rhs.A_type, E_type_string);
}

// Being an overloaded operator, it gets both operands evaluated: the right one is not skipped when
// the left is false.
bool C_value::operator&&(const C_value& rhs) const {
    check_no_strings(rhs);
    // The floating number is tested because 0.5 is true although its integer part is 0. For an
    // integer the two agree, as no nonzero integer converts to 0.0.
    return A_flt != 0 && rhs.A_flt != 0;
}

bool C_value::operator||(const C_value& rhs) const {
    check_no_strings(rhs);
    return A_flt != 0 || rhs.A_flt != 0;
}

// The external type of the left operand wins; that of rhs is taken only when the left has none.
inline C_value& C_value::set_result(const C_value& rhs, C_value result) {
    merge_bit_position(rhs);
    inherit_external_type(rhs);
    take_content(std::move(result));
    return *this;
}

// What set_result gives for C_value(result), without making that value.
inline C_value& C_value::set_integer_result(const C_value& rhs, std::int64_t result) {
    merge_bit_position(rhs);
    inherit_external_type(rhs);
    A_integer = result;
    A_flt = static_cast<double>(result);
    A_type = E_type_integer;
    A_text_form = E_text_decimal;
    // The result reads as signed even when the operands were shown unsigned.
    A_is_shown_unsigned = false;
    if (!A_str.empty()) {
        A_str = {};
    }
    return *this;
}

// Integers are handed to the operation as unsigned, so the largest integer plus 1 gives the
// smallest. That suits +, - and *, whose low 64 bits are the same either way; division depends on
// the sign and is done apart.
template <class T_operation>
C_value& C_value::compute_arithmetic(const C_value& rhs, const char* symbol, T_operation operation) {
    if (are_integers(*this, rhs)) {
        return set_integer_result(rhs, static_cast<std::int64_t>(operation(get_bits(*this), get_bits(rhs))));
    }
    check_numbers(*this, rhs, symbol);
    return set_result(rhs, C_value(operation(get_double(*this), get_double(rhs))));
}

// The result is a plain text value: no number, no unsigned form.
template <class T_source>
C_value& C_value::concatenate(T_source&& rhs) {
    // A text and a number do not join: "a" + 1 is fatal, with no conversion of the 1.
    M_CHECK_EQ(A_type, rhs.A_type);
    spend_steps_on_bytes(A_str.str().size() + rhs.A_str.str().size());
    merge_bit_position(rhs);
    inherit_external_type(rhs);
    // Last use of rhs, whose characters may be moved out here; its position and external type had
    // to be read before.
    A_str.append(std::forward<T_source>(rhs).A_str);
    A_integer = 0;
    A_flt = 0;
    A_text_form = E_text_stored;
    A_is_shown_unsigned = false;
    return *this;
}

C_value& C_value::operator+=(const C_value& rhs) {
    if (is_either(E_type_string, *this, rhs)) {
        return concatenate(rhs);
    }
    return compute_arithmetic(rhs, "+=", std::plus<>());
}

C_value& C_value::operator+=(C_value&& rhs) {
    if (is_either(E_type_string, *this, rhs)) {
        return concatenate(std::move(rhs));
    }
    return compute_arithmetic(rhs, "+=", std::plus<>());
}

C_value& C_value::operator-=(const C_value& rhs) {
    return compute_arithmetic(rhs, "-=", std::minus<>());
}

C_value& C_value::operator*=(const C_value& rhs) {
    return compute_arithmetic(rhs, "*=", std::multiplies<>());
}

C_value& C_value::operator/=(const C_value& rhs) {
    if (are_integers(*this, rhs)) {
        check_division(A_integer, rhs.A_integer);
        // Rounds toward zero: -7 / 2 gives -3.
        return set_integer_result(rhs, A_integer / rhs.A_integer);
    }
    // With a float on either side there is no zero check: 1.0 / 0 gives infinity by the usual
    // floating rules.
    check_numbers(*this, rhs, "/=");
    return set_result(rhs, C_value(get_double(*this) / get_double(rhs)));
}

// Divides the floating numbers even for two integers, so 7 by 2 gives 3.5 where /= gives 3. A zero
// divisor is not fatal here and gives an infinity or a NaN.
C_value& C_value::divide_as_float_assign(const C_value& rhs) {
    check_numbers(*this, rhs, "/=");
    return set_result(rhs, C_value(A_flt / rhs.A_flt));
}

void C_value::check_integers(const C_value& rhs) const {
    M_CHECK_EQ(A_type, E_type_integer);
    M_CHECK_EQ(rhs.A_type, E_type_integer);
}

C_value& C_value::operator%=(const C_value& rhs) {
    check_integers(rhs);
    check_division(A_integer, rhs.A_integer);
    // The remainder has the sign of the dividend: -7 % 2 gives -1.
    return set_integer_result(rhs, A_integer % rhs.A_integer);
}

C_value& C_value::operator&=(const C_value& rhs) {
    check_integers(rhs);
    return set_integer_result(rhs, A_integer & rhs.A_integer);
}

C_value& C_value::operator|=(const C_value& rhs) {
    check_integers(rhs);
    return set_integer_result(rhs, A_integer | rhs.A_integer);
}

C_value& C_value::operator^=(const C_value& rhs) {
    check_integers(rhs);
    return set_integer_result(rhs, A_integer ^ rhs.A_integer);
}

C_value& C_value::operator<<=(const C_value& rhs) {
    check_integers(rhs);
    // The mask keeps the count within 0 to 63, as a larger or negative one is undefined in C++: 1
    // << 65 gives 2, and a count of -1 shifts by 63. The bits are shifted as unsigned.
    return set_integer_result(rhs, static_cast<std::int64_t>(get_bits(*this) << (rhs.A_integer & 63)));
}

C_value& C_value::operator>>=(const C_value& rhs) {
    check_integers(rhs);
    // Shifted as signed, so the sign is kept: -8 >> 1 gives -4.
    return set_integer_result(rhs, A_integer >> (rhs.A_integer & 63));
}

C_value compute_power(const C_value& base, const C_value& exponent) {
    check_numbers(base, exponent, "**");
    // An integer exponent counts with its low 32 bits, read as signed.
    const double power = exponent.A_type == C_value::E_type_integer
                             ? static_cast<std::int32_t>(exponent.A_integer)
                             : exponent.A_flt;
    const double number = std::pow(get_double(base), power);
    // Two integers give an integer, cut toward zero: 2 ** -1 is 0.5 and becomes 0. A power out of
    // range, such as 2 ** 63, becomes the smallest integer.
    C_value result = are_integers(base, exponent) ? C_value(truncate_to_integer(number)) : C_value(number);
    result.merge_bit_position(exponent);
    return result;
}

}  // namespace morvane
