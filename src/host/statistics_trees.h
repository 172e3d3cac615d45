// Every sub group of a protocol's statistics is one statistics tree of the analyser, fed through the
// protocol's tap: "All messages" counts the messages, and one pivot per topic tallies the display texts
// of its variable.
#pragma once

#include <epan/packet.h>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

// Once per registered protocol, after its tap exists.
void register_morvane_stats_trees(T_morvane_protocol_data& protocol_data);

// Queues a message that was dissected successfully with `RCP_interpret_data`. Every open tree then sees
// it with its own values. While a tree is open, the end of the message (what the state keeps of it) is
// left to this queue, which ends it once the taps of its frame have run.
void queue_message_to_tap(T_morvane_protocol_data& protocol_data, packet_info* pinfo,
                          const T_interpret_data_ptr& RCP_interpret_data);

}  // namespace morvane
