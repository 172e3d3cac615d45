#include "host/valid_utf8.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace morvane {

namespace {

// ASCII without a NUL, eight bytes at a time: a byte that is 0 borrows, one of 0x80 and above has its
// high bit.
bool is_plain_ascii(std::string_view text) {
    constexpr std::uint64_t K_ones = 0x0101010101010101U;
    constexpr std::uint64_t K_high_bits = 0x8080808080808080U;
    std::size_t idx = 0;
    for (; idx + sizeof(std::uint64_t) <= text.size(); idx += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + idx, sizeof word);
        if ((((word - K_ones) | word) & K_high_bits) != 0) {
            return false;
        }
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(idx), text.end(),
                       [](char character) { return static_cast<unsigned char>(character) - 1U < 0x7FU; });
}

}  // namespace

std::string_view get_valid_utf8(std::string_view text, std::string& buffer) {
    // Most texts are names and numbers, which are valid and cheaper to see than to validate.
    if (is_plain_ascii(text) || g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    gchar* P_valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    buffer = P_valid;
    g_free(P_valid);
    return buffer;
}

}  // namespace morvane
