// What the tests of the analyser side share.
#pragma once

#include <string>

#include "common/C_byte_interpret_exception.h"

namespace morvane::test {

// The text of the fatal error that `action` raises, without the source place; "" when none is raised.
template <class T_action>
std::string get_fatal_message(T_action&& action) {
    try {
        action();
    } catch (const C_byte_interpret_exception& e) {
        const std::string::size_type at = e.A_message.rfind(" at ");
        return e.A_message.substr(0, at);
    }
    return "";
}

// A plain fatal error reads "FATAL :", an empty relation and the message.
inline std::string plain(const std::string& message) {
    return "FATAL :  " + message;
}

}  // namespace morvane::test
