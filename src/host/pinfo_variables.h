// The analyser's packet information, as the variables of the group "pinfo" (pinfo.srcport, pinfo.fd.num,
// ...), for a protocol whose header sets MANAGE_WIRESHARK_PINFO. They are copies: a description that
// changes one changes nothing in the analyser.
#pragma once

#include <epan/packet.h>

#include <string>

#include "host/T_morvane_protocol_data.h"
#include "model/T_interpret_data.h"

namespace morvane {

// Adds the variables to the store, whose current path must be empty. The fd group is missing when the
// packet has no frame record.
void set_pinfo_variables(const T_morvane_protocol_data& protocol_data, packet_info* pinfo,
                         T_interpret_data& data);

// Seconds, a point and nine digits of nanoseconds.
std::string nstime_to_string(const nstime_t& time);
// "type=" and the type's number, two blanks, then the bytes: hexadecimal pairs joined by ":" for an
// Ethernet address, decimal numbers joined by "." for any other.
std::string address_to_string(const address& addr);

}  // namespace morvane
