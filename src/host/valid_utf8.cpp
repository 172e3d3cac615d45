#include "host/valid_utf8.h"

#include <glib.h>

namespace morvane {

std::string_view get_valid_utf8(std::string_view text, std::string& buffer) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    gchar* P_valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    buffer = P_valid;
    g_free(P_valid);
    return buffer;
}

}  // namespace morvane
