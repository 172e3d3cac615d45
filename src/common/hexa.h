#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <vector>

namespace morvane {

// Sixteen bytes to a line: their offset, their digits and their characters.
void write_hexa_dump(std::ostream& os, std::span<const std::uint8_t> bytes);

// Appends one byte for each pair of digits. Anything else is fatal and appends nothing.
void hexa_string_to_frame(std::string_view str_value_hexa, std::vector<std::uint8_t>& bytes);

}  // namespace morvane
