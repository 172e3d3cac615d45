// What the language tests share: a type model with the built-in definitions, a quiet trace, and the
// text of the fatal error that an action raises.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/C_byte_interpret_exception.h"
#include "common/trace.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"
#include "model/T_type_definitions.h"

namespace morvane::testing {

// The text of the fatal error without its source place: the message alone for a plain one, the pieces
// and the relation for a check. "" when `action` raises none.
template <class T_action>
std::string get_fatal_text(const T_action& action) {
    try {
        action();
    } catch (const C_byte_interpret_exception& e) {
        std::string text = e.A_message;
        text.erase(text.rfind(" at "));
        constexpr std::string_view K_plain = "FATAL :  ";
        return text.starts_with(K_plain) ? text.substr(K_plain.size()) : text;
    }
    return "";
}

// Each test starts from a new type model that holds the built-in definitions, with the trace, which
// fatal errors write to, kept in a string.
class Language_test : public ::testing::Test {
protected:
    Language_test() : A_previous_trace(set_trace_stream(A_trace)) {
        build_types_context_reset();
        build("");
    }
    ~Language_test() override {
        set_trace_stream(A_previous_trace);
        build_types_context_reset();
    }

    // Returns the word that ended the definitions.
    std::string build(const std::string& text) {
        std::istringstream is(text);
        return build_types(is, A_definitions);
    }
    // A failure leaves the include-file context as it was then, so each one starts from an empty one.
    std::string get_build_fatal_text(const std::string& text) {
        build_types_context_reset();
        return get_fatal_text([&] { build(text); });
    }
    // The same in a new type model, so that what the last one stored before failing is forgotten.
    std::string get_fresh_build_fatal_text(const std::string& text) {
        build_types_context_reset();
        A_definitions = {};
        build("");
        return get_build_fatal_text(text);
    }

    std::ostringstream A_trace;
    std::ostream& A_previous_trace;
    T_type_definitions A_definitions;
};

}  // namespace morvane::testing
