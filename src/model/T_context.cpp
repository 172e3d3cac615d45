/*
 * Spells out dotted names by recursing to the root of the chain, which gives an empty string, and
 * appending one element per level on the way back.
 */
#include "model/T_context.h"

#include <ostream>

namespace morvane {

std::string C_full_name::str() const {
    if (A_P_parent == nullptr) {
        return {};
    }
    std::string name = A_P_parent->str();
    const bool is_iteration = A_iteration >= 0;
    // An element that is a bare index joins without a dot: "msg" and "[2]" give "msg[2]", whereas
    // iteration 2 gives "msg.[2]".
    const bool is_named = !A_element.empty() && A_element.front() != '[';
    if (!name.empty() && (is_iteration || is_named)) {
        name += '.';
    }
    return is_iteration ? get_array_element_name(std::move(name), A_iteration) : name.append(A_element);
}

std::ostream& operator<<(std::ostream& os, const C_full_name& name) {
    return os << name.str();
}

std::string get_array_element_name(std::string name, std::int64_t index) {
    append_array_index(name, index);
    return name;
}

void append_array_index(std::string& name, std::int64_t index) {
    append_integer(name += '[', index);
    name += ']';
}

}  // namespace morvane
