// What a test sees of a fatal error.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/C_byte_interpret_exception.h"
#include "common/trace.h"

namespace morvane {

// The message of the fatal error that `action` raises, without the source place after its last " at ";
// "" when it raises none. The trace line of the error goes nowhere.
template <class T_action>
std::string get_fatal_message(const T_action& action) {
    std::ostringstream trace;
    std::ostream& previous = set_trace_stream(trace);
    std::string message;
    try {
        action();
    } catch (const C_byte_interpret_exception& e) {
        EXPECT_EQ(e.A_exception_type, E_exception_fatal);
        message = e.A_message.substr(0, e.A_message.rfind(" at "));
    }
    set_trace_stream(previous);
    return message;
}

// A plain fatal error as get_fatal_message gives it.
inline std::string plain(const std::string& text) {
    return "FATAL :  " + text;
}

// The trace written at level 2 (no time stamps) for as long as the object lives.
class C_captured_trace {
public:
    C_captured_trace() : A_level(2), A_previous(set_trace_stream(A_trace)) {}
    C_captured_trace(const C_captured_trace&) = delete;
    C_captured_trace& operator=(const C_captured_trace&) = delete;
    ~C_captured_trace() { set_trace_stream(A_previous); }

    std::string str() const { return A_trace.str(); }
    bool has_line(const std::string& line) const {
        return ("\n" + str()).find("\n" + line + "\n") != std::string::npos;
    }

private:
    C_trace_level_temporary A_level;
    std::ostringstream A_trace;
    std::ostream& A_previous;
};

}  // namespace morvane
