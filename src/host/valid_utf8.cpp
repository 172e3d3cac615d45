#include "host/valid_utf8.h"

#include <glib.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace morvane {

namespace {

constexpr std::uint64_t K_ones = 0x0101010101010101U;

// A byte that is 0 borrows, one of 0x80 and above has its high bit.
bool is_plain_ascii_word(std::uint64_t word) {
    return (((word - K_ones) | word) & 0x8080808080808080U) == 0;
}

// ASCII without a NUL, eight bytes at a time. The last eight bytes may overlap the ones before; a text
// shorter than that is padded with bytes of 1.
bool is_plain_ascii(std::string_view text) {
    constexpr std::size_t K_size = sizeof(std::uint64_t);
    std::uint64_t word = K_ones;
    if (text.size() < K_size) {
        if (!text.empty()) {
            std::memcpy(&word, text.data(), text.size());
        }
        return is_plain_ascii_word(word);
    }
    for (std::size_t idx = 0; idx + K_size < text.size(); idx += K_size) {
        std::memcpy(&word, text.data() + idx, K_size);
        if (!is_plain_ascii_word(word)) {
            return false;
        }
    }
    std::memcpy(&word, text.data() + text.size() - K_size, K_size);
    return is_plain_ascii_word(word);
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

void make_valid_utf8(std::string& text) {
    std::string buffer;
    if (get_valid_utf8(text, buffer).data() != text.data()) {
        text = std::move(buffer);
    }
}

}  // namespace morvane
