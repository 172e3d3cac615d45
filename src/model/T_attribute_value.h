#pragma once

#include <string>
#include <utility>

#include "common/C_shared_text.h"
#include "common/C_value.h"

namespace morvane {

// What is kept for a variable: its value, why that is in error if it is, and how it read before a
// transform or a display changed its text.
class T_attribute_value {
public:
    T_attribute_value() = default;
    explicit T_attribute_value(const C_value& value) : A_value(value), A_as_read(value) {}

    const C_value& get_value() const { return A_value; }
    // A change made through this reference leaves the text as read and the error.
    C_value& get_value() { return A_value; }
    // Empty when there is no error.
    const std::string& get_error() const { return A_error.str(); }

    // Whether the display string is the value's own text alone: no other text as read, no error.
    bool is_shown_alone() const { return A_error.empty() && A_value.is_known_to_read_like(A_as_read); }
    // Whether the display string is "symbol (N)": the symbol is the value's text, N the plain decimal of
    // the same integer as read, and there is no error.
    bool is_shown_as_symbol(std::string_view symbol) const;
    // The value's text, the text as read in parentheses when it differs, a tab and the error if any.
    std::string as_display_string() const;
    void append_display_string_to(std::string& text) const;

    // These assign, so the value keeps its external type.
    void set_value(const C_value& value) {
        set_value_keep_error(value);
        A_error = {};
    }
    void set_value_keep_error(const C_value& value) {
        A_as_read = value;
        A_value = value;
    }
    // The text as read becomes the plain number.
    void reset_text_as_read() { A_as_read.format_reset(); }
    void set_error(std::string error) { A_error = C_shared_text(std::move(error)); }
    void reset() { set_value(C_value()); }

private:
    C_value A_value;
    C_value A_as_read;  // only its text counts
    C_shared_text A_error;
};

}  // namespace morvane
