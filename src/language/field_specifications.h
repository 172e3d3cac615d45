// The specifications written in braces after a type or a name. Each may be given once; every refusal is
// fatal.
#pragma once

#include <string>

#include "model/T_type_definitions.h"

namespace morvane {

// A number as it is spelled, or else the value of a constant expression.
C_value build_value_from_text(const T_type_definitions& type_definitions, const std::string& text);

// The inside of one block after a type, such as "q=0.5:o=-10".
void set_field_specification(T_type_definitions& type_definitions, T_field_type_name_base& field,
                             const std::string& specification);

// "name=", "filter=" or "desc=", which may also follow the name. False for any other block.
bool set_field_name_specification(T_field_type_name_base& field, const std::string& specification);

// The text in parentheses after the type, which the field must have by then.
void set_field_size_or_parameter(const T_type_definitions& type_definitions, T_field_type_name_base& field,
                                 const std::string& text);

}  // namespace morvane
