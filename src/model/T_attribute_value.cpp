/*
 * Builds the display string of a variable and tells beforehand whether it will have the form
 * "symbol (N)". Both must judge equal texts alike.
 */
#include "model/T_attribute_value.h"

#include <string_view>

#include "common/characters.h"

namespace morvane {

std::string T_attribute_value::as_display_string() const {
    std::string text;
    append_display_string_to(text);
    return text;
}

bool T_attribute_value::is_shown_as_symbol(std::string_view symbol) const {
    if (!A_error.empty() || !A_value.has_stored_text(symbol) || !A_as_read.is_plain_integer_text() ||
        A_as_read.as_int() != A_value.as_int()) {
        return false;
    }
    // A symbol that reads like the number is shown once; only one that starts like a number can.
    const bool may_read_like_a_number = !symbol.empty() && (symbol[0] == '-' || is_digit(symbol[0]));
    if (!may_read_like_a_number) {
        return true;
    }
    std::string number;
    A_as_read.append_text_to(number);
    return symbol != number;
}

void T_attribute_value::append_display_string_to(std::string& text) const {
    const std::size_t begin = text.size();
    // The text may already hold something, so the comparison below starts at this value's own
    // part.
    A_value.append_text_to(text);
    if (!A_value.is_known_to_read_like(A_as_read)) {
        const std::size_t end = text.size();
        A_as_read.append_text_to(text += " (");
        // The view is taken after the last append, which may move the buffer. With "5" and "5" the
        // text is "5 (5"; the parts on both sides of " (" match, and it is cut back to "5".
        const std::string_view all = text;
        if (all.substr(begin, end - begin) == all.substr(end + 2)) {
            text.resize(end);
        } else {
            text += ')';
        }
    }
    if (!A_error.empty()) {
        (text += '\t') += A_error.str();
    }
}

}  // namespace morvane
