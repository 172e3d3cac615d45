// One STATISTICS definition of a main description file header:
//
//   STATISTICS "group" [ "label" variable, ... ]
//   STATISTICS "group" [ "sub menu" [ "label" variable, ... ], ... ]
//
// Inside the brackets line ends, blanks and "#" comments are free; the definition ends with its line.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/statistics_definitions.h"

namespace morvane {

// Where a parse failed. Lines and columns count from 1 in the text after the keyword.
struct T_parser_error {
    std::uint32_t line = 0;
    std::uint32_t col = 0;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const T_parser_error& error);

// The stream stands just after the keyword. Appends one group to `stats`, and leaves in the stream only
// what follows the line that ends the definition. Fatal when the definition does not parse, names a sub
// menu empty or twice, or names a group that `stats` already holds.
void read_file_velk_statistics(std::istringstream& is, T_stats& stats);

// Up to the first line feed.
std::string get_first_line(std::string_view text);
// From the error's position to the end; empty when the text has fewer lines than that.
std::string get_remaining(std::string_view text, const T_parser_error& error);

}  // namespace morvane
