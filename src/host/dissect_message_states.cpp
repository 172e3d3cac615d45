#include "host/dissect_message_states.h"

#include <epan/proto_data.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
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
        states.RCP_state = T_interpret_data_ptr(new T_interpret_data);
        M_TRACE("new T_interpret_data=" << states.RCP_state.get());
        return states;
    }
    auto& saved = protocol_data.ws_data.saved_interpreted_datas;
    const T_message_key key{frame_number, msg_number};
    states.RCP_globals_source = protocol_data.ws_data.RCP_initial_global_data;
    std::optional<T_message_key> source_key;
    // The list is in order: the last message that does not start after this one is this one or the one
    // before it. A search, not a walk from the end: a second pass over the capture visits every message.
    const auto after = std::ranges::upper_bound(saved, key, std::less<>(), get_key);
    if (after != saved.begin()) {
        const auto idx = static_cast<std::size_t>(std::distance(saved.begin(), after) - 1);
        T_saved_interpreted_data& element = saved[idx];
        if (get_key(element) == key) {
            states.saved_idx = static_cast<std::ptrdiff_t>(idx);
            states.RCP_state = element.RCP_interpret_data;
            states.RCP_state->restart();
            if (idx > 0) {
                states.RCP_globals_source = saved[idx - 1].RCP_interpret_data;
            }
        } else {
            states.RCP_globals_source = element.RCP_interpret_data;
            source_key = get_key(element);
        }
    }
    if (!states.RCP_state) {
        // A message still in progress that started after the last one kept: this one is inside it.
        const auto& in_progress = S_messages_in_progress.at(protocol_data.proto_idx);
        if (!in_progress.empty() && in_progress.back().key < key &&
            (!source_key || *source_key < in_progress.back().key)) {
            states.RCP_globals_source = in_progress.back().RCP_state;
        }
        states.RCP_state = T_interpret_data_ptr(new T_interpret_data);
        M_TRACE("GLOBAL_DATA new T_interpret_data=" << states.RCP_state.get());
    }
    states.RCP_state->copy_global_values(*states.RCP_globals_source);
    return states;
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
    : A_proto_idx(protocol_data.proto_idx) {
    S_messages_in_progress.at(A_proto_idx).push_back({{frame_number, msg_number}, RCP_state});
}

C_message_in_progress_temporary::~C_message_in_progress_temporary() {
    S_messages_in_progress.at(A_proto_idx).pop_back();
}

}  // namespace morvane
