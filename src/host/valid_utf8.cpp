#include "host/valid_utf8.h"

#include <glib.h>

#include <algorithm>

namespace morvane {

std::string_view get_valid_utf8(std::string_view text, std::string& buffer) {
    // Most texts are names and numbers: ASCII without a NUL is valid, and cheaper to see than to validate.
    const bool is_ascii = std::ranges::all_of(
        text, [](char character) { return static_cast<unsigned char>(character) - 1U < 0x7FU; });
    if (is_ascii || g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    gchar* P_valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    buffer = P_valid;
    g_free(P_valid);
    return buffer;
}

}  // namespace morvane
