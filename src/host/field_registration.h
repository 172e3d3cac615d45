// The analyser fields of a protocol, built from its type definitions before its first packet.
//
// Field index 0 is "data", 1 "error_in_packet" (K_ERROR_VELK_FIELD_IDX), the described fields follow
// from 2 on; a field record that gets an analyser field keeps its index in field_idx. The arrays are
// written into the record's fields_data and enum_value_strings; nothing is handed to the analyser here.
#pragma once

#include "host/T_morvane_protocol_data.h"

namespace morvane {

constexpr int K_ERROR_VELK_FIELD_IDX = 1;

// One value table per enum, in the order of the enum map; each enum gets its enum_idx.
void register_enum_values(T_morvane_protocol_data& protocol_data);

// The field registration records, their ids and one subtree per field. Fatal for an unnamed field of a
// basic type, an unknown type, a filter name the analyser would refuse, or a field_struct that leads
// back to its own struct.
void register_fields(T_morvane_protocol_data& protocol_data);

// The same refusals, without trace, before anything of the protocol is registered: the analyser would
// end the process for some of them. It keeps nothing but what register_fields sets in the type
// definitions, which register_fields sets again.
void check_fields(T_morvane_protocol_data& protocol_data);

}  // namespace morvane
