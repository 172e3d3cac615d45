#pragma once

#include <string>
#include <string_view>

namespace morvane {

// What the analyser writes into its text outputs must be UTF-8. The text itself when it is valid and has
// no NUL; else a copy in `buffer`, cut at the first NUL, with each invalid sequence replaced.
std::string_view get_valid_utf8(std::string_view text, std::string& buffer);

// The same, in place: for the texts of a description that the analyser is given at registration.
void make_valid_utf8(std::string& text);

}  // namespace morvane
