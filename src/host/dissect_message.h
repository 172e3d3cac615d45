#pragma once

#include <epan/packet.h>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

// Dissects one message, which starts at the beginning of `tvb`: `P_bytes` and `length` are what was
// captured of it up to the end of the packet, and `msg_idx` its place among the messages of this call.
// Returns the bytes of the message: 0 when nothing could be dissected or more data is needed (then
// pinfo's desegment_offset and desegment_len say how much), never a negative count. `is_cut` tells
// whether the message ran into the end of what the capture kept of the packet. A fatal error outside the
// interpreter is thrown; the analyser's exceptions come as C_analyser_exception.
int cpp_dissect_morvane(T_morvane_protocol_data& protocol_data, tvbuff_t* tvb, const guint8* P_bytes,
                        int length, packet_info* pinfo, proto_tree* tree, int msg_idx, bool& is_cut);

}  // namespace morvane
