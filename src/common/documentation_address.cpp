#include "common/documentation_address.h"

#include <filesystem>
#include <system_error>

#include "build_settings.h"

namespace morvane {
namespace {

// A path as the path of a file:// address: what is not plainly safe in one is percent-encoded.
std::string address_path(const std::string& path) {
    static constexpr char K_digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            std::string_view("/-._~").find(c) != std::string_view::npos) {
            encoded.push_back(c);
        } else {
            encoded += {'%', K_digits[byte >> 4], K_digits[byte & 0xf]};
        }
    }
    return encoded;
}

}  // namespace

std::string documentation_address(std::string_view page) {
    if (!std::string_view(MORVANE_DOCUMENTATION_ADDRESS).empty()) {
        return MORVANE_DOCUMENTATION_ADDRESS;
    }
    const std::filesystem::path installed = std::filesystem::path(MORVANE_INSTALLED_DOCUMENTS) / page;
    const std::filesystem::path in_source = std::filesystem::path(MORVANE_SOURCE_DOCUMENTS) / page;
    std::error_code error;
    const bool from_source = !std::filesystem::is_regular_file(installed, error) &&
                             std::filesystem::is_regular_file(in_source, error);
    return "file://" + address_path((from_source ? in_source : installed).string());
}

}  // namespace morvane
