// The header of a main description file: keywords and their values, in any order, up to
// PROTO_TYPE_DEFINITIONS.
#pragma once

#include <sstream>

#include "host/T_morvane_protocol_data_base.h"
#include "host/statistics_definitions.h"

namespace morvane {

// Reads the header into `data` and each STATISTICS definition into `stats`. On return the stream stands
// just after PROTO_TYPE_DEFINITIONS; the statistics reader replaces what is left in it, which is why it
// must be a string stream. Every failure is fatal.
void read_file_velk_until_types(std::istringstream& is, T_morvane_protocol_data_base& data, T_stats& stats);

}  // namespace morvane
