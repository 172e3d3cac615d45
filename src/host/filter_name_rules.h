// The analyser's own rules for the filter name of a protocol or a field, as it applies them when they are
// registered: it throws a dissector bug for a name it refuses, which at start-up ends the process.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// Why the analyser refuses this protocol filter name, or empty when it accepts it.
std::string get_protocol_filter_name_fault(std::string_view name);

// Why the analyser refuses this field filter name, or empty when it accepts it.
std::string get_field_filter_name_fault(std::string_view name);

}  // namespace morvane
