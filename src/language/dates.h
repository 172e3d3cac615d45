// Gregorian dates as texts. A year before 1583 or a negative count gives a text that says so.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

bool is_leap_year(std::int64_t year);
// "2000/02/29", counted from the first of January of the reference year.
std::string get_string_from_days(std::int32_t ref_year, std::int32_t number_of_days);
// "2000/02/29 23:59:59". The days are a 32-bit number, as they are for get_string_from_days: beyond it
// they wrap.
std::string get_string_from_seconds(std::int32_t ref_year, std::int64_t number_of_seconds);

}  // namespace morvane
