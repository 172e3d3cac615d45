#include "model/T_interpret_chrono.h"

#include <utility>

namespace morvane {
namespace {

std::int64_t S_chrono_cumulative_ms = 0;

}  // namespace

std::string T_interpret_chrono::get_chrono_str(std::string_view prefix) {
    const T_time_stamp now = T_time_stamp::now();
    const std::int32_t since_last = now - std::exchange(A_last_time, now);
    S_chrono_cumulative_ms += since_last;
    return std::string(prefix) + ' ' + get_seconds_text(since_last) +
           "  msg=" + get_seconds_text(now - A_start_time) +
           "  cumulative=" + get_seconds_text(S_chrono_cumulative_ms);
}

}  // namespace morvane
