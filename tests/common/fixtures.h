// What the tests of the foundation share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

#include "common/C_byte_interpret_exception.h"
#include "common/C_value.h"
#include "common/bounds.h"
#include "common/trace.h"

namespace morvane::test {

// Sends the trace to a string for the life of a test, and puts back the level the test sets.
class Trace : public ::testing::Test {
protected:
    Trace() : A_previous(set_trace_stream(A_trace)) {}
    ~Trace() override { set_trace_stream(A_previous); }

    std::ostringstream A_trace;
    std::ostream& A_previous;
    C_trace_level_temporary A_level;
};

// The fatal text that `raise` throws, without the place that raised it.
inline std::string fatal_message(const std::function<void()>& raise) {
    try {
        raise();
    } catch (const C_byte_interpret_exception& e) {
        return e.A_message.substr(0, e.A_message.rfind(" at "));
    }
    return "nothing thrown";
}

// The signed external type bit size, as the dump shows it.
inline int external_bits(const C_value& value) {
    const std::string dump = get_string(value);
    return std::stoi(dump.substr(dump.find("external_type_bit_size__cvtbd=") + 30));
}

// The fewest steps with which `action` ends without running out of them.
inline std::int64_t get_steps_needed(const std::function<void()>& action) {
    for (std::int64_t steps = 0;; ++steps) {
        const C_step_budget_temporary budget(0);
        spend_steps(K_max_steps - steps);
        try {
            action();
            return steps;
        } catch (const C_byte_interpret_exception&) {
        }
    }
}

inline C_value positioned(C_value value, std::int32_t offset, std::int32_t size) {
    value.set_bit_position(offset, size);
    return value;
}

}  // namespace morvane::test
