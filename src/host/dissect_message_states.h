// The interpretation state of each message, and the global data it starts from: a protocol with
// GLOBAL_DATA_TYPE hands its global variables from each message to the next, in the order messages start
// (frame number, then the message's number in its frame), one pass or two.
#pragma once

#include <cstdint>
#include <vector>

#include <epan/packet.h>

#include "host/T_morvane_protocol_data.h"

namespace morvane {

// The state of the message, and the one whose global data it starts from (null without global data).
// A message dissected again restarts its own state, at the same address: later messages may refer to it.
struct T_message_states {
    T_interpret_data_ptr RCP_state;
    T_interpret_data_ptr RCP_globals_source;
    // An index, not a pointer: a message of the same protocol inside this one may add elements.
    std::ptrdiff_t saved_idx = -1;
    int msg_number = 0;
};
// The number of the next message of the protocol in this dissection of the frame, from 0.
int get_message_number(const T_morvane_protocol_data& protocol_data, packet_info* pinfo);

// A new state; with global data, one seeded from the message before this one (or from the message of
// the same protocol that this one is inside), or this message's own state, restarted, when it was
// dissected before.
T_message_states get_message_states(T_morvane_protocol_data& protocol_data, std::uint32_t frame_number,
                                    int msg_number);

// At the end of a scope, a state without global data that nothing else holds is kept for the next message
// of the protocol, rather than freed. The state must outlive the scope object.
class C_spare_state_temporary {
public:
    C_spare_state_temporary(const T_morvane_protocol_data& protocol_data, T_interpret_data_ptr& RCP_state)
        : A_proto_idx(protocol_data.proto_idx),
          A_may_spare(protocol_data.global_data_type.empty()),
          A_RCP_state(RCP_state) {}
    C_spare_state_temporary(const C_spare_state_temporary&) = delete;
    C_spare_state_temporary& operator=(const C_spare_state_temporary&) = delete;
    ~C_spare_state_temporary();

private:
    int A_proto_idx;
    bool A_may_spare;
    T_interpret_data_ptr& A_RCP_state;
};

// After a body read to its end: the next messages start from this state.
void keep_message_state(T_morvane_protocol_data& protocol_data, const T_message_states& states,
                        std::uint32_t frame_number);

// At a capture start: the states of the last capture's messages go.
void forget_message_states(T_morvane_protocol_data& protocol_data);

// Marks a message as being dissected for a scope. One that starts inside it, of the same protocol,
// takes its global data from it. A message that is not kept at the end of the scope but handed out
// "this_msg" keeps its state until the next capture: messages inside it may refer to it.
class C_message_in_progress_temporary {
public:
    C_message_in_progress_temporary(const T_morvane_protocol_data& protocol_data, std::uint32_t frame_number,
                                    int msg_number, const T_interpret_data_ptr& RCP_state);
    C_message_in_progress_temporary(const C_message_in_progress_temporary&) = delete;
    C_message_in_progress_temporary& operator=(const C_message_in_progress_temporary&) = delete;
    ~C_message_in_progress_temporary();

private:
    int A_proto_idx;
    bool A_has_global_data;
    const std::vector<T_saved_interpreted_data>& A_saved;
};

}  // namespace morvane
