// Whether interpreting a type can hand bytes to another dissector. The analyser runs that dissector
// whatever it shows, so a message that may call one is interpreted in full even without a tree.
#pragma once

#include <string_view>

#include "model/T_type_definitions.h"

namespace morvane {

// Whether a subproto or insproto field can be reached from `type_name`, written as a main type is (an
// alias, or a switch with its parameter, will do), through any struct, switch, bitfield, inline block or
// function. A function may be called from any expression, and an expression's calls are not all known
// before it first runs, so a function that reaches such a field counts as reached.
bool can_reach_sub_dissector(const T_type_definitions& type_definitions, std::string_view type_name);

}  // namespace morvane
