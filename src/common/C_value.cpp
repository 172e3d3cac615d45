/*
 * Checks, converts and prints values. The integer, the floating number and the text lie side by
 * side, and the type says which of them counts. Getters refuse a value of another type;
 * conversions change the type and decide what becomes of the text. A text that reads as a number
 * goes through take_number, which leaves its spelling, while take_content replaces number and text
 * together. Neither touches the bit position or the external type.
 */
#include "common/C_value.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <ostream>

#include "common/get_number.h"
#include "common/trace.h"

namespace morvane {

C_value::C_value(E_type type)
    : A_type(type), A_text_form(type == E_type_msg ? E_text_address : E_text_stored) {}

// The address is kept in A_integer, from which get_msg makes the pointer again.
C_value::C_value(E_type type, T_interpret_read_values* P_msg)
    : A_integer(reinterpret_cast<std::intptr_t>(P_msg)),
      A_flt(static_cast<double>(A_integer)),
      A_type(type),
      A_text_form(E_text_address) {
    if (type != E_type_msg) {
        M_FATAL("Value type must be msg and not " << type);
    }
}

std::int32_t C_value::get_int32() const {
    M_CHECK_EQ(A_type, E_type_integer);
    M_CHECK_GE(A_integer, INT_MIN);
    M_CHECK_LE(A_integer, INT_MAX);
    return static_cast<std::int32_t>(A_integer);
}

std::uint64_t C_value::get_uint() const {
    M_CHECK_EQ(A_type, E_type_integer);
    // A 64-bit unsigned number with its top bit set is held as a negative integer, so it is
    // refused here.
    M_CHECK_GE(A_integer, 0);
    return static_cast<std::uint64_t>(A_integer);
}

double C_value::get_flt() const {
    M_CHECK_EQ(A_type, E_type_float);
    return A_flt;
}

const std::string& C_value::get_str() const {
    M_CHECK_EQ(A_type, E_type_string);
    return A_str.str();
}

T_interpret_read_values* C_value::get_msg() const {
    M_CHECK_EQ(A_type, E_type_msg);
    return std::bit_cast<T_interpret_read_values*>(static_cast<std::intptr_t>(A_integer));
}

void C_value::widen_bit_position(const C_value& source) {
    // Without a place of its own the value takes that of the source; the -1 offset must not enter
    // the minimum below.
    if (A_bit_position_size <= 0) {
        set_bit_position(source.A_bit_position_offset, source.A_bit_position_size);
        return;
    }
    // The result is one range that also covers a gap: offset 8 size 8 with offset 24 size 8 gives
    // offset 8 size 24.
    const std::int32_t begin = std::min(A_bit_position_offset, source.A_bit_position_offset);
    const std::int32_t end = std::max(A_bit_position_offset + A_bit_position_size,
                                      source.A_bit_position_offset + source.A_bit_position_size);
    set_bit_position(begin, end - begin);
}

int C_value::get_external_type_bit_size() const {
    // A name such as "int-2147483648" must not overflow here.
    return static_cast<int>(
        std::min<std::int64_t>(std::abs(std::int64_t{A_external_type_bit_size}), INT_MAX));
}

// "uint16" gives 16, "int16" gives -16 and "float32" gives -32; a name of another form gives 0, no
// external type.
void C_value::set_external_type(std::string_view type_name) {
    std::int32_t bit_size = 0;
    if (get_number_after("uint", type_name, &bit_size)) {
        A_external_type_bit_size = bit_size;
    } else if (get_number_after("int", type_name, &bit_size) ||
               get_number_after("float", type_name, &bit_size)) {
        // Negated in 64 bits, since the smallest 32-bit number has no 32-bit opposite.
        A_external_type_bit_size = static_cast<std::int32_t>(-std::int64_t{bit_size});
    } else {
        A_external_type_bit_size = 0;
    }
}

void C_value::take_number(const C_value& source) {
    A_type = source.A_type;
    A_integer = source.A_integer;
    A_flt = source.A_flt;
}

void C_value::convert_to_float() {
    M_TRACE_ENTER("convert_to_float", "");
    double number = 0;
    if (A_type == E_type_integer) {
        A_type = E_type_float;
        // The floating number was set along with the integer, so only the type and the text
        // change. The text is the whole number, taken from the float.
        set_str(get_string(truncate_to_integer(A_flt)));
    } else if (A_type == E_type_string && get_number(A_str.str(), &number)) {
        take_number(C_value(number));
    }
    // A text that is no number, a msg or a struct arrives here unchanged and fails.
    M_CHECK_EQ_AS("get_type ()", A_type, E_type_float);
}

void C_value::convert_to_int(int base) {
    M_TRACE_ENTER("convert_to_int", "");
    std::int64_t integer = 0;
    double number = 0;
    if (A_type == E_type_float) {
        // The integer part was stored when the float was made. The text is replaced too: 2.9
        // becomes 2 and reads "2".
        take_content(C_value(A_integer));
    } else if (A_type == E_type_string && get_number(A_str.str(), base, &integer)) {
        // Only this attempt uses the base. A text such as "2.9" falls to the next one and becomes
        // 2, still spelled "2.9".
        take_number(C_value(integer));
    } else if (A_type == E_type_string && get_number(A_str.str(), &number)) {
        take_number(C_value(truncate_to_integer(number)));
    }
    M_CHECK_EQ_AS("get_type ()", A_type, E_type_integer);
}

// The integer reading comes first, so "12" becomes an integer and "1.5" a float. Anything else
// stays as it is, and the returned type tells the caller.
C_value::E_type C_value::try_convert_to_numeric() {
    std::int64_t integer = 0;
    double number = 0;
    if (A_type == E_type_string && get_number(A_str.str(), &integer)) {
        take_number(C_value(integer));
    } else if (A_type == E_type_string && get_number(A_str.str(), &number)) {
        take_number(C_value(number));
    }
    return A_type;
}

void C_value::convert_to_numeric() {
    M_TRACE_ENTER("convert_to_numeric", "");
    try_convert_to_numeric();
    M_CHECK_EQ_AS("is_numeric ()", is_numeric(), true);
}

void C_value::convert_to_string() {
    // The text is rendered before the content is replaced; the number behind it then becomes 0.
    take_content(C_value(as_string()));
}

std::ostream& operator<<(std::ostream& os, C_value::E_type type) {
    constexpr const char* K_names[] = {"integer", "float", "string", "msg", "struct"};
    return type < std::size(K_names) ? os << K_names[type] : os << "unknow_type=" << static_cast<int>(type);
}

std::ostream& operator<<(std::ostream& os, const C_value& value) {
    return os << "type=" << value.A_type << "  int=" << value.A_integer << "  flt=" << value.A_flt
              << "  str=" << value.as_string() << "  bit_position_offset=" << value.A_bit_position_offset
              << "  bit_position_size=" << value.A_bit_position_size
              << "  external_type_bit_size__cvtbd=" << value.A_external_type_bit_size << "  ";
}

}  // namespace morvane
