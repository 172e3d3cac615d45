#include "host/dissect_message_states.h"

#include <epan/proto_data.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "common/trace.h"
#include "host/dissect_packet.h"

namespace morvane {
namespace {

// (frame number, message number): the order in which the messages of a protocol start.
using T_message_key = std::pair<std::uint32_t, int>;

T_message_key get_key(const T_saved_interpreted_data& element) {
    return {element.frame_number, element.msg_idx};
}

// The messages of each protocol being dissected, outermost first. One that starts inside another of the
// same protocol follows it, before the outer one is kept.
struct T_message_in_progress {
    T_message_key key;
    T_interpret_data_ptr RCP_state;
};

std::array<std::vector<T_message_in_progress>, K_nb_of_protocol_slots> S_messages_in_progress;

// The states of messages that were not kept (their body failed) after they handed out "this_msg": they
// live until the next capture, like the kept ones, and a message dissected again restarts its own.
std::array<std::map<T_message_key, T_interpret_data_ptr>, K_nb_of_protocol_slots> S_referred_states;

// Without global data, the state of a message that nothing holds once it ends, for the next message of
// the protocol: restarted, it is as a new one, and spares freeing a state and growing another.
std::array<T_interpret_data_ptr, K_nb_of_protocol_slots> S_spare_states;

bool is_kept(const std::vector<T_saved_interpreted_data>& saved, const T_message_in_progress& message) {
    const auto found = std::ranges::lower_bound(saved, message.key, std::less<>(), get_key);
    return found != saved.end() && get_key(*found) == message.key &&
           found->RCP_interpret_data.get() == message.RCP_state.get();
}

// Kept in the order the messages start, whatever the order they end in.
void insert_in_order(std::vector<T_saved_interpreted_data>& saved, T_saved_interpreted_data element) {
    auto position = saved.end();
    while (position != saved.begin() && get_key(*std::prev(position)) > get_key(element)) {
        --position;
    }
    saved.insert(position, std::move(element));
}

}  // namespace

// Messages are numbered across every call for one frame: the analyser may call twice for a frame that
// ends one message and holds the next. The count lives as long as this dissection of the frame.
int get_message_number(const T_morvane_protocol_data& protocol_data, packet_info* pinfo) {
    const int proto_id = protocol_data.ws_data.proto_id;
    auto* P_count = static_cast<int*>(p_get_proto_data(pinfo->pool, pinfo, proto_id, 0));
    if (P_count == nullptr) {
        P_count = wmem_new0(pinfo->pool, int);
        p_add_proto_data(pinfo->pool, pinfo, proto_id, 0, P_count);
    }
    return (*P_count)++;
}

T_message_states get_message_states(T_morvane_protocol_data& protocol_data, std::uint32_t frame_number,
                                    int msg_number) {
    T_message_states states;
    states.msg_number = msg_number;
    if (protocol_data.global_data_type.empty()) {
        // A traced run shows each state made.
        T_interpret_data_ptr& spare = S_spare_states.at(protocol_data.proto_idx);
        if (spare && !is_tracing()) {
            states.RCP_state = std::move(spare);
            states.RCP_state->restart();
            return states;
        }
        states.RCP_state = T_interpret_data_ptr(new T_interpret_data);
        M_TRACE("new T_interpret_data=" << states.RCP_state.get());
        return states;
    }
    auto& saved = protocol_data.ws_data.saved_interpreted_datas;
    const T_message_key key{frame_number, msg_number};
    // The list is in order: the last message that does not start after this one is this one or the one
    // before it. A search, not a walk from the end: a second pass over the capture visits every message.
    auto previous = std::ranges::upper_bound(saved, key, std::less<>(), get_key);
    if (previous != saved.begin() && get_key(*std::prev(previous)) == key) {
        states.saved_idx = std::distance(saved.begin(), std::prev(previous));
        states.RCP_state = std::prev(previous)->RCP_interpret_data;
        --previous;
    }
    std::optional<T_message_key> source_key;
    states.RCP_globals_source = protocol_data.ws_data.RCP_initial_global_data;
    if (previous != saved.begin()) {
        states.RCP_globals_source = std::prev(previous)->RCP_interpret_data;
        source_key = get_key(*std::prev(previous));
    }
    // A message still in progress that started after the one before: this one is inside it, the first
    // time and when dissected again, whether the outer message was kept or not.
    const auto& in_progress = S_messages_in_progress.at(protocol_data.proto_idx);
    if (!in_progress.empty() && in_progress.back().key < key &&
        (!source_key || *source_key < in_progress.back().key)) {
        states.RCP_globals_source = in_progress.back().RCP_state;
    }
    if (!states.RCP_state) {
        auto& referred = S_referred_states.at(protocol_data.proto_idx);
        if (const auto found = referred.find(key); found != referred.end()) {
            states.RCP_state = found->second;
        }
    }
    if (states.RCP_state) {
        states.RCP_state->restart();
    } else {
        states.RCP_state = T_interpret_data_ptr(new T_interpret_data);
        M_TRACE("GLOBAL_DATA new T_interpret_data=" << states.RCP_state.get());
    }
    states.RCP_state->copy_global_values(*states.RCP_globals_source);
    return states;
}

C_spare_state_temporary::~C_spare_state_temporary() {
    if (A_may_spare && A_RCP_state && A_RCP_state->get_ref_counter() == 1) {
        S_spare_states.at(A_proto_idx) = std::move(A_RCP_state);
    }
}

void keep_message_state(T_morvane_protocol_data& protocol_data, const T_message_states& states,
                        std::uint32_t frame_number) {
    auto& saved = protocol_data.ws_data.saved_interpreted_datas;
    if (states.saved_idx >= 0) {
        saved.at(states.saved_idx).RCP_interpret_data = states.RCP_state;
    } else if (!protocol_data.global_data_type.empty()) {
        M_TRACE("GLOBAL_DATA saved_interpreted_datas.push_back");
        insert_in_order(saved, {frame_number, states.msg_number, states.RCP_state});
    }
}

C_message_in_progress_temporary::C_message_in_progress_temporary(const T_morvane_protocol_data& protocol_data,
                                                                 std::uint32_t frame_number, int msg_number,
                                                                 const T_interpret_data_ptr& RCP_state)
    : A_proto_idx(protocol_data.proto_idx),
      A_has_global_data(!protocol_data.global_data_type.empty()),
      A_saved(protocol_data.ws_data.saved_interpreted_datas) {
    S_messages_in_progress.at(A_proto_idx).push_back({{frame_number, msg_number}, RCP_state});
}

C_message_in_progress_temporary::~C_message_in_progress_temporary() {
    auto& in_progress = S_messages_in_progress.at(A_proto_idx);
    const T_message_in_progress& message = in_progress.back();
    // Whatever ended it, a store that handed out "this_msg" may be named by the messages inside it and,
    // through their global data, by those after them.
    if (A_has_global_data && message.RCP_state->is_this_msg_used() && !is_kept(A_saved, message)) {
        try {
            S_referred_states.at(A_proto_idx)[message.key] = message.RCP_state;
        } catch (...) {
        }
    }
    in_progress.pop_back();
}

void forget_message_states(T_morvane_protocol_data& protocol_data) {
    std::vector<T_saved_interpreted_data>().swap(protocol_data.ws_data.saved_interpreted_datas);
    S_referred_states.at(protocol_data.proto_idx).clear();
}

}  // namespace morvane
