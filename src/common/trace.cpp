/*
 * Holds the stream and the previous time that trace lines share, and writes the prefix that opens
 * each line.
 */
#include "common/trace.h"

#include <iomanip>
#include <iostream>
#include <utility>

namespace morvane {
namespace {

std::ostream* S_trace_stream = &std::cout;
C_trace_time_columns S_trace_time_columns;

}  // namespace

std::ostream& get_trace_stream() {
    return *S_trace_stream;
}

std::ostream& set_trace_stream(std::ostream& os) {
    return *std::exchange(S_trace_stream, &os);
}

void C_trace_time_columns::write(std::ostream& os, T_time_stamp now) {
    // The first call has no previous time, so elapsed is 0 and the delta column stays blank.
    const std::int32_t elapsed = now - A_previous_time.value_or(now);
    os << now << ' ';
    if (elapsed > 1) {
        os << std::setw(4) << elapsed << ' ';
    } else {
        // Five blanks, as wide as a four-digit delta and its space, keep the words aligned.
        os << "     ";
    }
    A_previous_time = now;
}

void write_trace_prefix(std::ostream& os, char kind, const char* word) {
    os << kind << ' ';
    if (S_trace_level == 1) {
        S_trace_time_columns.write(os, T_time_stamp::now());
    }
    os << word << ' ';
}

void C_trace_scope::write_leave(const char* name) {
    write_trace_line(' ', "Leave", [name](std::ostream& os) { os << name; });
}

}  // namespace morvane
