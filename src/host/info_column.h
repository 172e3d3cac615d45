// The Info column of a packet: the ports, when the packet has some, then the id of each message.
//
// The analyser may call a dissector twice for one frame (TCP, for a frame that ends one message and holds
// the next), and fences the column in between, so that what the second call writes goes after what the
// first one wrote. A call that finds the column as this protocol's last call left it, in this dissection
// of the frame, only adds its ids to it.
#pragma once

#include <epan/packet.h>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

// At the start of a call: the ports ("source > destination") or, for a packet without ports, nothing;
// but nothing changes when the column holds what this protocol left in it.
void begin_info_column(const T_morvane_protocol_data& protocol_data, packet_info* pinfo);

// At the end of a call: what the column holds now, for the next call of this dissection of the frame.
void keep_info_column(const T_morvane_protocol_data& protocol_data, packet_info* pinfo);

}  // namespace morvane
