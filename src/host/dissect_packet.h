// The analyser's entry points for packets: twenty slots, each a dissector and a heuristic that pass
// their own slot index on, since the analyser's callbacks carry no user data. A packet is cut into
// messages here; one message is dissect_message's.
#pragma once

#include <cstdint>

#include <epan/packet.h>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

constexpr int K_nb_of_protocol_slots = 20;

// Takes slot `proto_idx` for a protocol: sets its index and its two entry points. Fatal when the slot is
// not below the number of records, or has no entry points (20 and above).
T_morvane_protocol_data& new_protocol_data(std::int32_t proto_idx);

// Bytes of the packet dissected; at least 1 when more data was asked for. Only captured bytes are read.
int dissect_morvane_proto(int proto_idx, tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree);

// 1 when the packet was taken, and dissected.
int heuristic_morvane_proto(int proto_idx, tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree);

bool is_heuristic_list(const char* name);

}  // namespace morvane
