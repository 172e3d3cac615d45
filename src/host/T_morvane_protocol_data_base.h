// The settings that the header of a main description file gives a protocol, and its type definitions.
// Nothing here knows the analyser.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/T_type_definitions.h"

namespace morvane {

// One PARENT_SUBFIELD line and the value and range lines after it.
struct T_parent_subfield {
    std::string name;  // the analyser's dissector table
    std::vector<std::int32_t> int_values;
    std::vector<std::string> string_values;  // only when no value is an integer; quotes removed
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
};

struct T_morvane_protocol_data_base {
    // Fatal at the first setting that is missing or inconsistent.
    void check_after_read() const;

    std::int32_t proto_idx = -1;  // the slot; -1 for a record that takes no part in dissection
    std::string velk_file_name;
    std::int32_t debug_level = 0;  // 1 with time stamps, 2 without
    std::string proto_name;
    std::string proto_short_name;
    std::string proto_abbrev;
    std::vector<T_parent_subfield> parent_subfields;
    std::vector<std::string> parent_heuristics;
    std::string heuristic_function;
    std::vector<std::string> add_for_decode_as_tables;
    std::string subfield_name;
    std::string subfield_table_name;     // set at registration: abbrev.subfield_name
    std::string subfield_table_ui_name;  // set at registration: short name, blank, subfield_name
    std::string subfield_type;
    std::int32_t subfield_ws_type = 0;  // the analyser field type matching subfield_type
    std::string subfield_from_1;
    std::string subfield_from_2;
    std::string subfield_from_3;
    bool packet_contains_only_1_msg = false;
    bool packet_contains_only_complete_msg = false;
    bool manage_wireshark_pinfo = false;
    std::string msg_header_type;
    std::string msg_id_field_name;
    std::string msg_title;
    std::vector<std::string> msg_summary_subsidiary_field_names;
    std::string msg_main_type;
    std::string msg_from_main_type;
    std::string msg_to_main_type;
    std::string msg_total_length;  // an expression
    std::int32_t msg_header_length = -1;
    std::int32_t msg_trailer_length = -1;
    std::string global_data_type;
    T_type_definitions type_definitions;
    // Set once the file is read: a main type may hand bytes to another dissector, which the analyser
    // runs whether or not a tree is shown, so every message is interpreted in full.
    bool can_call_sub_dissector = false;
};

}  // namespace morvane
