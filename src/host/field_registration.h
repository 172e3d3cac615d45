// The analyser fields of a protocol, built from its type definitions before its first packet.
//
// Field index 0 is "data", 1 "error_in_packet" (K_ERROR_VELK_FIELD_IDX), the described fields follow
// from 2 on; a field record that gets an analyser field keeps its index in field_idx. The arrays are
// written into the record's fields_data and enum_value_strings; nothing is handed to the analyser here.
#pragma once

#include <string>
#include <vector>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

constexpr int K_ERROR_VELK_FIELD_IDX = 1;

// One value table per enum, in the order of the enum map; each enum gets its enum_idx.
void register_enum_values(T_morvane_protocol_data& protocol_data);

// The field registration records, their ids and one subtree per field. Fatal for an unnamed field of a
// basic type, an unknown type, or a field_struct that leads back to its own struct. The filter names
// are not checked here: the check of every name comes before (host/name_clash_check.h).
void register_fields(T_morvane_protocol_data& protocol_data);

// The filter name of every field register_fields would register, in that order, with the same
// refusals and without trace, so that they are known before anything of the protocol is registered.
// It keeps nothing but what register_fields sets in the type definitions, which register_fields sets
// again.
std::vector<std::string> get_field_filter_names(T_morvane_protocol_data& protocol_data);

}  // namespace morvane
