#include "common/trace.h"

#include <iomanip>
#include <iostream>
#include <optional>
#include <utility>

#include "common/T_time_stamp.h"

namespace morvane {
namespace {

std::ostream* S_trace_stream = &std::cout;
std::optional<T_time_stamp> S_trace_previous_time;

void write_time_columns(std::ostream& os) {
    const T_time_stamp now = T_time_stamp::now();
    const std::int32_t elapsed = now - S_trace_previous_time.value_or(now);
    os << now << ' ';
    if (elapsed > 1) {
        os << std::setw(4) << elapsed << ' ';
    } else {
        os << "     ";
    }
    S_trace_previous_time = now;
}

}  // namespace

std::ostream& get_trace_stream() {
    return *S_trace_stream;
}

std::ostream& set_trace_stream(std::ostream& os) {
    return *std::exchange(S_trace_stream, &os);
}

void write_trace_prefix(std::ostream& os, char kind, const char* word) {
    os << kind << ' ';
    if (S_trace_level == 1) {
        write_time_columns(os);
    }
    os << word << ' ';
}

void C_trace_scope::write_leave(const char* name) {
    M_TRACE_IF(is_tracing(), ' ', "Leave", name);
}

}  // namespace morvane
