// The record of one protocol slot and the process-wide list of them.
//
// The analyser keeps pointers into a record (field and subtree ids, expert fields, the preference
// variable, the record itself as tap data), so a record never moves once the list is filled.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include <epan/expert.h>
#include <epan/packet.h>

#include "common/C_reference_counter.h"
#include "host/T_item_plan.h"
#include "host/T_morvane_protocol_data_base.h"
#include "host/statistics_definitions.h"
#include "model/T_interpret_data.h"

namespace morvane {

using T_interpret_data_ptr = C_reference_counter_ptr<T_interpret_data>;

struct T_fields_data {
    std::vector<int> hf_ids;  // by field index: 0 "data", 1 "error_in_packet", then the described ones
    std::vector<gint> ett;    // one subtree id per registered field
    std::vector<hf_register_info> hf;
    std::vector<gint*> ett_pointers;  // into ett
    // By field index: what an item of the field record needs (see get_item_plan), planned for the record
    // that last asked.
    std::vector<T_item_plan> item_plans;
};

struct T_expert_data {
    expert_field ei_comment = EI_INIT;
    expert_field ei_chat = EI_INIT;
    expert_field ei_note = EI_INIT;
    expert_field ei_warn = EI_INIT;
    expert_field ei_error = EI_INIT;
    std::vector<ei_register_info> ei_register_infos;
};

// Both stay null without a SUBFIELD line.
struct T_subdissector_data {
    dissector_table_t dissector_table = nullptr;
    heur_dissector_list_t heur_dissector_list = nullptr;
};

struct T_morvane_protocol_data;

// One message queued to the protocol's tap, with the state it was dissected with.
struct T_tapped_message {
    T_morvane_protocol_data* P_protocol_data = nullptr;
    T_interpret_data_ptr RCP_interpret_data;
    bool must_end_msg = false;  // the end of the message was left to the taps
};

struct T_tap_data {
    bool is_stats_tree_active() const { return !open_stats_trees.empty(); }

    int proto_tap = -1;
    T_stats stats;
    // The trees between their init and cleanup callbacks. While one is open every message is interpreted in
    // full, and its end is left to the taps.
    std::vector<const void*> open_stats_trees;
    T_interpret_data_ptr RCP_last_msg_interpret_data;  // of the last message dissected successfully
    // The messages of the frame queued last, which the analyser's taps read after the frame's dissection.
    // Each keeps its address until a message of another frame is queued.
    std::deque<T_tapped_message> tapped_messages;
    std::uint32_t tapped_frame_number = 0;
};

// The global data a message left, by (frame number, index of the message in its frame).
struct T_saved_interpreted_data {
    std::uint32_t frame_number = 0;
    int msg_idx = 0;
    T_interpret_data_ptr RCP_interpret_data;
};

struct T_protocol_ws_data {
    int proto_id = -1;
    dissector_t P_dissect_fct = nullptr;
    heur_dissector_t P_heuristic_fct = nullptr;
    dissector_handle_t dissector_handle = nullptr;
    T_fields_data fields_data;
    std::vector<std::vector<value_string>> enum_value_strings;  // one table per enum
    T_expert_data expert_data;
    T_subdissector_data subdissector_data;
    gboolean try_heuristic_first = FALSE;  // bound to the protocol's preference
    T_tap_data tap_data;
    T_interpret_data_ptr RCP_initial_global_data{new T_interpret_data};  // rebuilt at each capture start
    std::vector<T_saved_interpreted_data> saved_interpreted_datas;
};

struct T_morvane_protocol_data : T_morvane_protocol_data_base {
    bool is_live() const { return proto_idx >= 0; }

    T_protocol_ws_data ws_data;
};

// Indexed by slot. Only appended to, so that no record ever moves.
inline std::deque<T_morvane_protocol_data> S_protocol_data;

// Appends `count` default records, each with its own initial global data.
void set_max_nb_of_protocol_data(std::uint64_t count);
// Fatal when the slot is not below the number of records.
T_morvane_protocol_data& get_protocol_data(std::int32_t proto_idx);
// The first live record with this abbreviation; fatal when there is none.
T_morvane_protocol_data& get_protocol_data_by_abbrev(std::string_view abbrev);

}  // namespace morvane
