#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/C_shared_text.h"
#include "common/byte_interpret_common_fatal.h"

namespace morvane {

class T_interpret_read_values;
struct T_printf_format;

// Toward zero; a NaN or a number out of range gives the smallest integer.
inline std::int64_t truncate_to_integer(double number) {
    return number >= -0x1p63 && number < 0x1p63 ? static_cast<std::int64_t>(number)
                                                : std::numeric_limits<std::int64_t>::min();
}

// The one value type of the description language: a number, a text or a reference to a message, with
// the text shown for it and the bits of the packet it stems from.
//
// Making or copying a number allocates nothing: its text is only rendered when it is asked for.
// Every refusal (a getter on another type, an operator on unsuitable operands) is a fatal error.
class C_value {
public:
    enum E_type : std::uint8_t { E_type_integer, E_type_float, E_type_string, E_type_msg, E_type_struct };

    C_value() = default;
    explicit C_value(E_type type);
    // The store is not owned; `type` must be E_type_msg.
    C_value(E_type type, T_interpret_read_values* P_msg);
    explicit C_value(std::string text) : A_str(std::move(text)) {}
    explicit C_value(const char* text) : C_value(std::string(text)) {}
    template <std::integral T>
    explicit C_value(T number)
        : A_integer(static_cast<std::int64_t>(number)),
          A_flt(static_cast<double>(number)),
          A_type(E_type_integer),
          A_text_form(E_text_decimal) {}
    template <std::floating_point T>
    explicit C_value(T number)
        : A_integer(truncate_to_integer(number)),
          A_flt(number),
          A_type(E_type_float),
          A_text_form(E_text_float) {}

    C_value(const C_value&) = default;
    C_value(C_value&&) noexcept = default;
    ~C_value() = default;
    // A target that has an external type bit size keeps it: a variable stays of its declared type.
    C_value& operator=(const C_value& rhs) {
        take_position(rhs);
        take_content(rhs);
        return *this;
    }
    C_value& operator=(C_value&& rhs) noexcept {
        take_position(rhs);
        take_content(std::move(rhs));
        return *this;
    }

    E_type get_type() const { return A_type; }
    bool is_numeric() const { return A_type == E_type_integer || A_type == E_type_float; }

    std::int64_t get_int() const {
        M_CHECK_EQ(A_type, E_type_integer);
        return A_integer;
    }
    std::int32_t get_int32() const;
    std::uint64_t get_uint() const;
    double get_flt() const;
    const std::string& get_str() const;
    T_interpret_read_values* get_msg() const;
    bool get_bool() const {
        if (A_type != E_type_integer) {
            M_FATAL("get_bool bad type " << A_type);
        }
        return A_integer != 0;
    }

    // The number of a value of any type: a float is truncated, a text gives 0.
    std::int64_t as_int() const { return A_integer; }
    double as_flt() const { return A_flt; }

    // The text of a value of any type.
    std::string as_string() const;
    void append_text_to(std::string& text) const;
    bool has_text() const { return A_text_form != E_text_stored || !A_str.empty(); }
    // Whether the text is the decimal of the integer: signed, unless it is shown unsigned.
    bool is_plain_integer_text() const { return A_type == E_type_integer && A_text_form == E_text_decimal; }
    bool is_shown_unsigned() const { return A_is_shown_unsigned; }
    // The size of a text of its own, which a printf of the value spends steps on; 0 for a text rendered
    // from the number.
    std::size_t get_own_text_size() const { return A_str.str().size(); }
    // Whether the text is one of its own, and that one.
    bool has_stored_text(std::string_view text) const {
        return A_text_form == E_text_stored && A_str.str() == text;
    }
    // Cheap and one-sided: false does not mean that the texts differ.
    bool is_known_to_read_like(const C_value& rhs) const;

    // Replaces the text and leaves the number.
    void set_str(std::string text) { set_str(C_shared_text(std::move(text))); }
    void set_str(C_shared_text text) {
        A_str = std::move(text);
        A_text_form = E_text_stored;
    }
    // Whether the decimal text reads the 64 bits as unsigned. Arithmetic is signed either way.
    void set_shown_unsigned(bool is_unsigned) { A_is_shown_unsigned = is_unsigned; }
    // A number kept in a variable of a declared type reads its 64 bits as that type does: unsigned for a
    // uint64, signed for any other. A variable without a type (external type 0) takes the number as it is.
    void read_as_type_of(const C_value& variable) {
        if (variable.A_external_type_bit_size != 0) {
            A_is_shown_unsigned = A_type == E_type_integer && variable.A_external_type_bit_size == 64;
        }
    }

    // -1 and -1 for a value that was not read from the packet.
    std::int32_t get_bit_position_offset() const { return A_bit_position_offset; }
    std::int32_t get_bit_position_size() const { return A_bit_position_size; }
    bool has_bit_position() const { return A_bit_position_offset >= 0 && A_bit_position_size >= 1; }
    void set_bit_position(std::int32_t offset, std::int32_t size) {
        A_bit_position_offset = offset;
        A_bit_position_size = size;
    }
    // Widens the position to cover that of `source` too.
    void merge_bit_position(const C_value& source) {
        if (source.A_bit_position_size > 0) {  // most operands are constants, at no place
            widen_bit_position(source);
        }
    }

    // The width of the basic type the value was read as, 0 when there is none. It is set as +N for an
    // unsigned type and as -N for a signed or floating one.
    int get_external_type_bit_size() const;
    void set_external_type_bit_size(int bit_size) { A_external_type_bit_size = bit_size; }
    void set_external_type(std::string_view type_name);

    // A text that is converted keeps its spelling.
    void convert_to_float();
    void convert_to_int(int base);
    void convert_to_numeric();
    void convert_to_string();
    E_type try_convert_to_numeric();

    // Rewrites the text by "hex", "oct", "bin" or a printf format with one conversion. A display that
    // cannot be applied leaves the text and writes an error line to the trace.
    void format(std::string_view display);
    // Gives a number its plain text back.
    void format_reset();
    // Like printf, with one value for each conversion. The result covers the positions of those values.
    static C_value sprintf_values(std::string_view printf_format, std::span<const C_value> values_to_print);
    // The same with a format parsed once: the same text and the same steps.
    static C_value sprintf_values(const T_printf_format& printf_format,
                                  std::span<const C_value> values_to_print);

    bool operator==(const C_value& rhs) const;
    bool operator!=(const C_value& rhs) const;
    bool operator<(const C_value& rhs) const;
    bool operator<=(const C_value& rhs) const;
    bool operator>(const C_value& rhs) const;
    bool operator>=(const C_value& rhs) const;
    bool operator&&(const C_value& rhs) const;
    bool operator||(const C_value& rhs) const;

    // The result covers the positions of both operands and has the first external type among them.
    // Integers wrap around; a shift count is taken modulo 64.
    C_value& operator+=(const C_value& rhs);
    // A text of its own is extended where it is, and may take the characters of `rhs`.
    C_value& operator+=(C_value&& rhs);
    C_value& operator-=(const C_value& rhs);
    C_value& operator*=(const C_value& rhs);
    C_value& operator/=(const C_value& rhs);
    C_value& operator%=(const C_value& rhs);
    C_value& operator&=(const C_value& rhs);
    C_value& operator|=(const C_value& rhs);
    C_value& operator^=(const C_value& rhs);
    C_value& operator<<=(const C_value& rhs);
    C_value& operator>>=(const C_value& rhs);
    C_value& divide_as_float_assign(const C_value& rhs);

    friend C_value compute_power(const C_value& base, const C_value& exponent);
    friend std::ostream& operator<<(std::ostream& os, const C_value& value);
    friend std::ostream& operator<<(std::ostream& os, E_type type);

private:
    enum E_text_form : std::uint8_t {
        E_text_stored,
        E_text_decimal,
        E_text_hex,
        E_text_oct,
        E_text_bin,
        E_text_float,
        E_text_address,
    };

    void set_text_form(E_text_form form) {
        if (!A_str.empty()) {
            A_str = {};  // most numbers have no text to drop
        }
        A_text_form = form;
        A_is_shown_unsigned = A_is_shown_unsigned && A_type == E_type_integer;
    }
    void inherit_external_type(const C_value& source) {
        if (A_external_type_bit_size == 0) {
            A_external_type_bit_size = source.A_external_type_bit_size;
        }
    }
    // The position, and the external type unless this value has one.
    void take_position(const C_value& source) {
        A_bit_position_offset = source.A_bit_position_offset;
        A_bit_position_size = source.A_bit_position_size;
        inherit_external_type(source);
    }
    // Takes everything but the position and the external type; the text is moved out of an rvalue.
    template <class T_source>
    requires std::same_as<std::remove_cvref_t<T_source>, C_value>
    void take_content(T_source&& source) {
        A_integer = source.A_integer;
        A_flt = source.A_flt;
        A_str = std::forward<T_source>(source).A_str;
        A_type = source.A_type;
        A_text_form = source.A_text_form;
        A_is_shown_unsigned = source.A_is_shown_unsigned;
    }
    // Takes the type and the number, and leaves the text.
    void take_number(const C_value& source);
    void widen_bit_position(const C_value& source);

    template <class T_compare>
    bool compare(const C_value& rhs, const char* symbol, T_compare holds) const;
    template <class T_operation>
    C_value& compute_arithmetic(const C_value& rhs, const char* symbol, T_operation operation);
    C_value& set_result(const C_value& rhs, C_value result);
    C_value& set_integer_result(const C_value& rhs, std::int64_t result);
    template <class T_source>
    C_value& concatenate(T_source&& rhs);
    void check_integers(const C_value& rhs) const;
    void check_no_strings(const C_value& rhs) const;

    std::int64_t A_integer = 0;  // for a msg value, the address of the store
    double A_flt = 0;
    C_shared_text A_str;  // the text, when its form is E_text_stored
    std::int32_t A_bit_position_offset = -1;
    std::int32_t A_bit_position_size = -1;
    std::int32_t A_external_type_bit_size = 0;
    E_type A_type = E_type_string;
    E_text_form A_text_form = E_text_stored;
    bool A_is_shown_unsigned = false;
};

// clang-format off
inline C_value operator+(C_value lhs, const C_value& rhs) { lhs += rhs; return lhs; }
inline C_value operator-(C_value lhs, const C_value& rhs) { lhs -= rhs; return lhs; }
inline C_value operator*(C_value lhs, const C_value& rhs) { lhs *= rhs; return lhs; }
inline C_value operator/(C_value lhs, const C_value& rhs) { lhs /= rhs; return lhs; }
inline C_value operator%(C_value lhs, const C_value& rhs) { lhs %= rhs; return lhs; }
inline C_value operator&(C_value lhs, const C_value& rhs) { lhs &= rhs; return lhs; }
inline C_value operator|(C_value lhs, const C_value& rhs) { lhs |= rhs; return lhs; }
inline C_value operator^(C_value lhs, const C_value& rhs) { lhs ^= rhs; return lhs; }
inline C_value operator<<(C_value lhs, const C_value& rhs) { lhs <<= rhs; return lhs; }
inline C_value operator>>(C_value lhs, const C_value& rhs) { lhs >>= rhs; return lhs; }
inline C_value divide_as_float(C_value lhs, const C_value& rhs) { lhs.divide_as_float_assign(rhs); return lhs; }
// clang-format on

// The result has the position of the exponent and no external type.
C_value compute_power(const C_value& base, const C_value& exponent);

}  // namespace morvane
