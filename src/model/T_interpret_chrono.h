#pragma once

#include <string>
#include <string_view>

#include "common/T_time_stamp.h"

namespace morvane {

struct T_interpret_chrono {
    // The prefix, then the seconds since the previous text, since the start of the message, and over all
    // the texts of the process.
    std::string get_chrono_str(std::string_view prefix);

    T_time_stamp A_start_time = T_time_stamp::now();
    T_time_stamp A_last_time = A_start_time;
};

}  // namespace morvane
