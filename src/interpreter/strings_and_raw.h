// The fields that read byte sequences rather than numbers.
#pragma once

#include "model/T_context.h"

namespace morvane {

// "raw", "subproto" and "insproto": count bytes, or all but the message trailer for "*", shown as a
// hex dump and handed to the builder as raw data. Fatal for another type or off a byte boundary.
bool frame_to_raw(T_context& context, const T_field_type_name& field, const T_data_names& names);

// "string" and "string_nl": up to a zero byte (or a line end for "string_nl"), or of a given size.
// A string value is never reported as an error.
bool frame_to_string(T_context& context, const T_field_type_name& field, const T_data_names& names);

}  // namespace morvane
