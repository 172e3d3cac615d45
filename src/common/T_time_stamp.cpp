#include "common/T_time_stamp.h"

#include <chrono>
#include <cstdio>
#include <ostream>

namespace morvane {

T_time_stamp T_time_stamp::now() {
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::milliseconds>(since_1970).count()};
}

std::string get_seconds_text(std::int64_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03d", static_cast<long long>(milliseconds / 1000),
                  static_cast<int>(milliseconds % 1000));
    return text;
}

std::ostream& operator<<(std::ostream& os, T_time_stamp time) {
    return os << get_seconds_text(time.milliseconds);
}

}  // namespace morvane
