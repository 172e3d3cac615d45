#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace morvane {

// Appends an integer's digits; only a signed type ever gets a "-".
template <std::integral T>
void append_integer(std::string& text, T number, int base = 10) {
    char digits[66];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number, base).ptr - digits);
}

// A number between 1e-4 and 1e6 that a power of ten up to 1e9 scales to an integer below 1e6, such as a
// scaled reading, written just as append_float's general conversion writes it, at a fraction of the cost.
// False, with nothing appended, for any other number.
bool append_short_decimal(std::string& text, double number);

// Appends a number the way a stream writes it by default: at most six significant digits.
inline void append_float(std::string& text, double number) {
    if (append_short_decimal(text, number)) {
        return;
    }
    char digits[32];
    const char* end =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 6).ptr;
    text.append(digits, end - digits);
}

// Any value as an output stream writes it. Every integer type, char included, is a number.
template <class T>
std::string get_string(const T& value) {
    std::string text;
    if constexpr (std::is_null_pointer_v<T>) {
        text = "nullptr";
    } else if constexpr (std::integral<T>) {
        append_integer(text, +value);
    } else if constexpr (std::floating_point<T>) {
        append_float(text, value);
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        text = value;
    } else {
        std::ostringstream os;
        os << value;
        text = os.str();
    }
    return text;
}

}  // namespace morvane
