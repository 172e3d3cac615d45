// A word is a number only when it is consumed whole and lies in range. Without a base, "0x" means
// hexadecimal and a leading 0 octal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// `P_number` may be null, to test a word only. It gets 0 on failure.
bool get_number(const std::string& word, std::int32_t* P_number);
bool get_number(const std::string& word, std::int64_t* P_number);
bool get_number(const std::string& word, int base, std::int64_t* P_number);
// Refuses a leading 0 before another digit, which would read as octal in an integer.
bool get_number(const std::string& word, double* P_number);

// The number that follows `prefix` in a word such as "uint12".
bool get_number_after(std::string_view prefix, std::string_view word, std::int32_t* P_number);

}  // namespace morvane
