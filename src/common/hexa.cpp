#include "common/hexa.h"

#include <charconv>
#include <cstdio>
#include <ostream>

#include "common/byte_interpret_common_fatal.h"
#include "common/characters.h"

namespace morvane {

void write_hexa_dump(std::ostream& os, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t K_bytes_per_line = 16;
    for (std::size_t offset = 0; offset < bytes.size(); offset += K_bytes_per_line) {
        char printed[24];
        std::snprintf(printed, sizeof printed, "%08zx : ", offset);
        os << printed;

        std::string characters(K_bytes_per_line, ' ');
        for (std::size_t column = 0; column < K_bytes_per_line; ++column) {
            if (offset + column >= bytes.size()) {
                os << "   ";
                continue;
            }
            const auto ch = static_cast<char>(bytes[offset + column]);
            std::snprintf(printed, sizeof printed, "%02x ", bytes[offset + column]);
            os << printed;
            characters[column] = ch == ' ' || is_graphic(ch) ? ch : '.';
        }
        os << " - " << characters << std::endl;
    }
}

void hexa_string_to_frame(std::string_view str_value_hexa, std::vector<std::uint8_t>& bytes) {
    M_CHECK_EQ_AS("str_value_hexa.size () % 2", str_value_hexa.size() % 2, 0);
    std::vector<std::uint8_t> converted(str_value_hexa.size() / 2);
    for (std::size_t idx = 0; idx < converted.size(); ++idx) {
        const std::string_view pair = str_value_hexa.substr(2 * idx, 2);
        if (std::from_chars(pair.data(), pair.data() + 2, converted[idx], 16).ptr != pair.data() + 2) {
            M_FATAL(pair << " is NOT a hexadecimal byte");
        }
    }
    bytes.insert(bytes.end(), converted.begin(), converted.end());
}

}  // namespace morvane
