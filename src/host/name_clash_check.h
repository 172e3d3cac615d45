// Before anything of a main file is registered: the names it would give the analyser, each asked of the
// analyser in every namespace where it would clash, and of the files registered before it. Asked once
// the analyser's own dissectors have registered their names, at their handoff included.
//
// The analyser answers a name it already holds, or one its rules refuse, by ending or aborting the
// process, by a crash, or by filters that no longer work; so the file fails instead, alone.
#pragma once

#include <string>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

// The first name of the file (its header read, its type definitions built) that the analyser, an earlier
// file or the file itself already holds, or that the analyser refuses, as the text of the pop-up: the
// name, and what holds it or why it is refused. Empty when every name is free. Sets in the type
// definitions what field registration sets, as get_field_filter_names does.
std::string find_name_clash(T_morvane_protocol_data& protocol_data);

}  // namespace morvane
