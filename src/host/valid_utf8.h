#pragma once

#include <string>
#include <string_view>

namespace morvane {

// What the analyser writes into its text outputs must be UTF-8. The text itself when it is valid and has
// no NUL; else a copy in `buffer`, cut at the first NUL, with each invalid sequence replaced.
std::string_view get_valid_utf8(std::string_view text, std::string& buffer);

}  // namespace morvane
