#include "model/T_attribute_value.h"

#include <string_view>

namespace morvane {

std::string T_attribute_value::as_display_string() const {
    std::string text;
    append_display_string_to(text);
    return text;
}

void T_attribute_value::append_display_string_to(std::string& text) const {
    const std::size_t begin = text.size();
    A_value.append_text_to(text);
    if (!A_value.is_known_to_read_like(A_as_read)) {
        const std::size_t end = text.size();
        A_as_read.append_text_to(text += " (");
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
