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

// The statement handler of a field whose type reader is one of the above for a number, read from the
// data or computed by its var expression, in one element, with no settings and no check that computes
// an expression; null for any other field.
T_field_handler get_plain_field_handler(const T_field_type_name& field);

}  // namespace morvane
