// A whole main description file: its header, its statistics and its type definitions, with the checks
// that tie them together.
#pragma once

#include <string>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

// Fills the record's header settings, type definitions and statistics from the file at `file_name`.
// Every failure is fatal and leaves what was read before it; a failure inside the type definitions also
// leaves the main file on the include-file context stack, for the catcher to name the place.
void read_file_velk(const std::string& file_name, T_morvane_protocol_data& protocol_data);

// Checks the header's type and function names against the definitions read.
void check_header_names(const T_morvane_protocol_data_base& data);

}  // namespace morvane
