#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace morvane {

// Wall-clock time with milliseconds.
struct T_time_stamp {
    std::int64_t milliseconds = 0;  // since 1970

    static T_time_stamp now();
    bool operator==(const T_time_stamp&) const = default;
};

// The difference in milliseconds.
inline std::int32_t operator-(T_time_stamp lhs, T_time_stamp rhs) {
    return static_cast<std::int32_t>(lhs.milliseconds - rhs.milliseconds);
}

// Seconds with three decimals: 1234 gives "1.234".
std::string get_seconds_text(std::int64_t milliseconds);

std::ostream& operator<<(std::ostream& os, T_time_stamp time);

}  // namespace morvane
