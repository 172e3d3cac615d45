// What a field's specifications make of a value: the no-statement value, the transform, the display and
// the constraints. A refused value is no error of the interpreter: its text says why and `ok` is false.
// Every other failure (an expression that cannot be computed, a display expression that gives no text,
// an enum value that is not an integer) is fatal.
//
// Transform and display expressions see the value as the variable "this", which exists only while they
// are computed.
#pragma once

#include <span>
#include <string>

#include "common/C_value.h"
#include "model/T_attribute_value.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {

// The attribute takes the value, with the plain number as its text as read, and the error when the
// specifications refuse it. Returns the attribute's display text.
std::string check_and_format_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                                   const C_value& value, const T_field_type_name_base& field,
                                   T_attribute_value& attribute, bool& ok);

// check_and_format_value and get_enum_value_text without the display text, for a caller that may not
// show it. They return `ok`.
bool check_value(const T_type_definitions& type_definitions, T_interpret_data& data, const C_value& value,
                 const T_field_type_name_base& field, T_attribute_value& attribute);
bool check_enum_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                      const C_value& value, std::span<const T_enum_name_val> name_vals,
                      const T_field_type_name_base& field, T_attribute_value& attribute);
// The same two for an attribute that holds the value as it was read already, with no error, as a record
// just stored does.
bool check_held_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                      const T_field_type_name_base& field, T_attribute_value& attribute);
bool check_held_enum_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                           std::span<const T_enum_name_val> name_vals, const T_field_type_name_base& field,
                           T_attribute_value& attribute);
// check_held_value past its reset of the text as read, for a field that has a post-treatment.
bool post_treat_held_value(const T_type_definitions& type_definitions, T_interpret_data& data,
                           const T_field_type_name_base& field, T_attribute_value& attribute);
// check_held_enum_value for a field that has no post-treatment: the symbol alone.
bool name_held_enum_value(std::span<const T_enum_name_val> name_vals, T_attribute_value& attribute);

// A value equal to the no-statement value reads "No_Statement" and is accepted as it is; any other is
// transformed, displayed and checked. False, with `error` set, when a constraint refuses it.
bool post_treatment(const T_type_definitions& type_definitions, T_interpret_data& data,
                    const T_field_type_name_base& field, C_value& value, std::string& error);

// The expression, then the quantum, then the offset. The value keeps its external type.
void apply_transform(const T_type_definitions& type_definitions, T_interpret_data& data,
                     const T_field_type_name_base& field, C_value& value);

// Replaces the value's text, by the display format or else by the display expression; its number stays.
void apply_display(const T_type_definitions& type_definitions, T_interpret_data& data,
                   const T_field_type_name_base& field, C_value& value);

// The constraints in written order, then the length of a string against the field's size. `error` is
// empty on entry; false when it is not empty on return.
bool check_constraints(const T_type_definitions& type_definitions, T_interpret_data& data,
                       const T_field_type_name_base& field, const C_value& value, std::string& error);

// The symbol of the transformed value among `name_vals`, the first one defined winning, then the display
// and the constraints. A number without a symbol keeps its text and gets "ERROR unknown enum value".
// The value's own text becomes the text as read.
std::string get_enum_value_text(const T_type_definitions& type_definitions, T_interpret_data& data,
                                const C_value& value, std::span<const T_enum_name_val> name_vals,
                                const T_field_type_name_base& field, T_attribute_value& attribute, bool& ok);

}  // namespace morvane
