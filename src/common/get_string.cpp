#include "common/get_string.h"

#include <cstdint>

namespace morvane {
namespace {

// The integer's digits with a point before the last `decimals`, less the zeros that end the fraction.
void append_decimal(std::string& text, bool is_negative, std::uint32_t integer, int decimals) {
    for (; decimals > 0 && integer % 10 == 0; --decimals) {
        integer /= 10;  // a number near a short decimal may scale to an integer only past it
    }
    char digits[16];
    const auto size = static_cast<int>(std::to_chars(digits, digits + sizeof digits, integer).ptr - digits);
    if (is_negative) {
        text += '-';
    }
    if (decimals == 0) {
        text.append(digits, size);
    } else if (size <= decimals) {
        text.append("0.").append(decimals - size, '0').append(digits, size);
    } else {
        text.append(digits, size - decimals).append(1, '.').append(digits + size - decimals, decimals);
    }
}

}  // namespace

// The scaling rounds once, so the integer found lies within far less than half a unit of the sixth
// significant digit from the number itself: the general conversion rounds to the same digits.
bool append_short_decimal(std::string& text, double number) {
    const double magnitude = number < 0 ? -number : number;
    if (!(magnitude >= 1e-4 && magnitude < 1e6)) {
        return false;
    }
    double scale = 1;
    for (int decimals = 0; decimals <= 9; ++decimals, scale *= 10) {
        const double scaled = magnitude * scale;
        if (scaled >= 1e6) {
            return false;
        }
        if (scaled == static_cast<std::uint32_t>(scaled)) {
            append_decimal(text, number < 0, static_cast<std::uint32_t>(scaled), decimals);
            return true;
        }
    }
    return false;
}

}  // namespace morvane
