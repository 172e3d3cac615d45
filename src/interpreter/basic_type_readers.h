// The readers of the basic types: one procedure over a table of per-type constants.
#pragma once

#include <string_view>

#include "model/T_context.h"

namespace morvane {

// The reader of a basic type word ("uint1" to "uint32", "int2" to "int32", "int40", "uint40", "int48",
// "uint48", "int64", "uint64", "float32", "float64", "char", "schar", "uchar", "msg", "spare"), or null
// for any other word. With `enum_form` it is the reader of a field whose type is an enum of that base
// type: the field's P_enum_definition must be set. "msg" and "spare" have no enum form.
T_field_handler get_basic_type_reader(std::string_view type_word, bool enum_form);

// Makes the plan of a field whose type handler is one of the above for a number or an enum (the
// field's number_plan); any other field is left alone.
void plan_number_field(const T_field_type_name& field);
// What the reader of a field so planned does, but its trace: the field's value as its plan says, checked,
// stored and shown.
bool interpret_number_field(T_context& context, const T_field_type_name& field, const T_data_names& names);

}  // namespace morvane
