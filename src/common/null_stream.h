#pragma once

#include <ostream>

#include "common/trace.h"

namespace morvane {

// The discarding sink: it takes everything and keeps nothing.
inline std::ostream S_null_stream(nullptr);

inline bool is_discarding(const std::ostream& os) {
    return &os == &S_null_stream;
}

inline std::ostream& get_trace_or_null_stream() {
    return is_tracing() ? get_trace_stream() : S_null_stream;
}

template <class T_writer>
[[gnu::cold, gnu::noinline]] void write_line(std::ostream& os, const T_writer& write_text) {
    write_text(os);
    os << std::endl;
}

}  // namespace morvane

// Writes a chain of stream insertions as one line. Nothing is evaluated for the discarding sink.
#define M_WRITE_LINE(os, text)                                                                      \
    (::morvane::is_discarding(os) ? void() : ::morvane::write_line(os, [&](std::ostream& line_os) { \
        line_os << text;                                                                            \
    }))
