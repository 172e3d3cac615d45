/*
 * Reads the wall clock as milliseconds since 1970 and prints millisecond counts, time stamps
 * included, as seconds.
 */
#include "common/T_time_stamp.h"

#include <chrono>
#include <cstdio>
#include <ostream>

namespace morvane {

T_time_stamp T_time_stamp::now() {
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::milliseconds>(since_1970).count()};
}

// Negating as unsigned also works for the smallest int64, whose magnitude does not fit the signed
// type.
std::string get_seconds_text(std::int64_t milliseconds) {
    // A clock set back gives a negative duration: its sign stands once, before the seconds.
    const std::uint64_t magnitude = milliseconds < 0 ? 0 - static_cast<std::uint64_t>(milliseconds)
                                                     : static_cast<std::uint64_t>(milliseconds);
    char text[32];
    // The sign is printed apart because -5 / 1000 is 0 and would lose it: -5 gives "-0.005".
    std::snprintf(text, sizeof text, "%s%llu.%03u", milliseconds < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 1000), static_cast<unsigned>(magnitude % 1000));
    return text;
}

std::ostream& operator<<(std::ostream& os, T_time_stamp time) {
    return os << get_seconds_text(time.milliseconds);
}

}  // namespace morvane
