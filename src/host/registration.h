// Registration of every main description file with the analyser, one protocol slot each.
#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// Registers the protocol of one main description file in the given slot: takes the slot, reads the
// file, then registers the protocol, its value tables, fields, subtrees, five expert infos, its own
// dissector table and heuristic list (with a SUBFIELD line), its preference, dissector and tap.
// Every name the file would give the analyser is asked of it before the protocol is registered
// (host/name_clash_check.h). Every failure is a C_byte_interpret_exception; what was registered stays
// registered.
void cpp_proto_register_morvane(const std::string& velk_file_name, std::int32_t proto_idx);

// Registers each main description file of the description directory in turn. A file that fails
// leaves its record dead and is reported in a pop-up; the others go on.
void register_all_protocols();

}  // namespace morvane
