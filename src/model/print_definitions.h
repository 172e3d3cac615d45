// The text forms of definitions, as the print command shows them.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include "model/T_field_type_name.h"

namespace morvane {

std::ostream& operator<<(std::ostream& os, const T_field_type_name& field);
std::ostream& operator<<(std::ostream& os, const T_struct_definition& definition);
std::ostream& operator<<(std::ostream& os, const T_enum_definition& definition);

// One entry of the map of aliases, of structs or of enums.
template <class T_definition>
std::ostream& print_entry(std::ostream& os, const std::pair<const std::string, T_definition>& entry,
                          const char* prefix) {
    return os << prefix << entry.first << " : " << entry.second << '\n';
}

}  // namespace morvane
