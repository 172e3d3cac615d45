// Registration of every main description file with the analyser, one protocol slot each.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Takes the given slot for one main description file, and reads the file into it. Every failure is a
// C_byte_interpret_exception.
void cpp_proto_register_morvane(const std::string& velk_file_name, std::int32_t proto_idx);

// Reads each main description file of the description directory in turn, when the analyser has its
// protocols registered. A file that fails leaves its record dead and is reported in a pop-up; the
// others go on.
void register_all_protocols();

// Registers with the analyser, in slot order, the protocol of each file read: the protocol, its value
// tables, fields, subtrees, five expert infos, its own dissector table and heuristic list (with a
// SUBFIELD line), its preference, dissector and tap. Called first in the handoff, since the analyser's
// own dissectors register names at their handoff too (a protocol for each Bluetooth GATT attribute, the
// trees of their statistics), which the analyser would refuse by aborting after a file had taken them.
// Every name the file would give the analyser is asked of it before anything is registered
// (host/name_clash_check.h). A file that fails is as in the loop above; what was registered stays.
void register_read_protocols();

}  // namespace morvane
