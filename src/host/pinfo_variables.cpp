#include "host/pinfo_variables.h"

#include <epan/epan.h>
#include <ws_version.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "common/get_string.h"

namespace morvane {
namespace {

struct T_pinfo_variable {
    const char* name;
    C_value (*get)(const packet_info& pinfo);
};

// Each value keeps the width and signedness of its field.
constexpr T_pinfo_variable K_frame_variables[] = {
    {"num", [](const packet_info& pinfo) { return C_value(pinfo.fd->num); }},
    {"pkt_len", [](const packet_info& pinfo) { return C_value(pinfo.fd->pkt_len); }},
    {"cap_len", [](const packet_info& pinfo) { return C_value(pinfo.fd->cap_len); }},
    {"cum_bytes", [](const packet_info& pinfo) { return C_value(pinfo.fd->cum_bytes); }},
    {"abs_ts", [](const packet_info& pinfo) { return C_value(nstime_to_string(pinfo.fd->abs_ts)); }},
    {"abs_ts.secs", [](const packet_info& pinfo) { return C_value(std::int64_t{pinfo.fd->abs_ts.secs}); }},
    {"abs_ts.nsecs", [](const packet_info& pinfo) { return C_value(std::int32_t{pinfo.fd->abs_ts.nsecs}); }},
    {"file_off", [](const packet_info& pinfo) { return C_value(std::int64_t{pinfo.fd->file_off}); }},
};

constexpr T_pinfo_variable K_address_variables[] = {
    {"dl_src", [](const packet_info& pinfo) { return C_value(address_to_string(pinfo.dl_src)); }},
    {"dl_dst", [](const packet_info& pinfo) { return C_value(address_to_string(pinfo.dl_dst)); }},
    {"net_src", [](const packet_info& pinfo) { return C_value(address_to_string(pinfo.net_src)); }},
    {"net_dst", [](const packet_info& pinfo) { return C_value(address_to_string(pinfo.net_dst)); }},
    {"src", [](const packet_info& pinfo) { return C_value(address_to_string(pinfo.src)); }},
    {"dst", [](const packet_info& pinfo) { return C_value(address_to_string(pinfo.dst)); }},
};

C_value or_empty(const char* text) {
    return C_value(text == nullptr ? "" : text);
}

constexpr T_pinfo_variable K_packet_variables[] = {
    {"noreassembly_reason", [](const packet_info& pinfo) { return or_empty(pinfo.noreassembly_reason); }},
    {"fragmented", [](const packet_info& pinfo) { return C_value(std::int32_t{pinfo.fragmented}); }},
    {"ptype", [](const packet_info& pinfo) { return C_value(static_cast<std::int32_t>(pinfo.ptype)); }},
    {"srcport", [](const packet_info& pinfo) { return C_value(pinfo.srcport); }},
    {"destport", [](const packet_info& pinfo) { return C_value(pinfo.destport); }},
    {"match_string", [](const packet_info& pinfo) { return or_empty(pinfo.match_string); }},
    {"can_desegment", [](const packet_info& pinfo) { return C_value(pinfo.can_desegment); }},
    {"saved_can_desegment", [](const packet_info& pinfo) { return C_value(pinfo.saved_can_desegment); }},
    {"desegment_offset",
     [](const packet_info& pinfo) { return C_value(std::int32_t{pinfo.desegment_offset}); }},
    {"desegment_len", [](const packet_info& pinfo) { return C_value(pinfo.desegment_len); }},
    {"want_pdu_tracking", [](const packet_info& pinfo) { return C_value(pinfo.want_pdu_tracking); }},
    {"bytes_until_next_pdu", [](const packet_info& pinfo) { return C_value(pinfo.bytes_until_next_pdu); }},
    {"p2p_dir", [](const packet_info& pinfo) { return C_value(std::int32_t{pinfo.p2p_dir}); }},
    {"curr_layer_num", [](const packet_info& pinfo) { return C_value(pinfo.curr_layer_num); }},
    {"link_number", [](const packet_info& pinfo) { return C_value(pinfo.link_number); }},
    {"clnp_srcref", [](const packet_info& pinfo) { return C_value(pinfo.clnp_srcref); }},
    {"clnp_dstref", [](const packet_info& pinfo) { return C_value(pinfo.clnp_dstref); }},
    {"link_dir", [](const packet_info& pinfo) { return C_value(std::int32_t{pinfo.link_dir}); }},
};

template <std::size_t K_size>
void add_variables(const T_pinfo_variable (&variables)[K_size], const packet_info& pinfo,
                   T_interpret_data& data) {
    for (const T_pinfo_variable& variable : variables) {
        data.add_read_variable(variable.name, variable.get(pinfo));
    }
}

// The fields above are those of the series the plugin was built against.
bool is_built_series_running() {
    const std::string series =
        get_string(WIRESHARK_VERSION_MAJOR) + "." + get_string(WIRESHARK_VERSION_MINOR) + ".";
    return std::strncmp(epan_get_version(), series.c_str(), series.size()) == 0;
}

}  // namespace

std::string nstime_to_string(const nstime_t& time) {
    char text[48];
    std::snprintf(text, sizeof text, "%" PRId64 ".%09d", static_cast<std::int64_t>(time.secs), time.nsecs);
    return text;
}

std::string address_to_string(const address& addr) {
    std::string text = "type=" + get_string(static_cast<int>(addr.type)) + "  ";
    const auto* P_bytes = static_cast<const std::uint8_t*>(addr.data);
    for (int idx = 0; idx < addr.len && P_bytes != nullptr; ++idx) {
        if (addr.type == AT_ETHER) {
            char pair[4];
            std::snprintf(pair, sizeof pair, "%02x", P_bytes[idx]);
            text += idx == 0 ? "" : ":";
            text += pair;
        } else {
            text += idx == 0 ? "" : ".";
            append_integer(text, P_bytes[idx]);
        }
    }
    return text;
}

void set_pinfo_variables(const T_morvane_protocol_data& /*protocol_data*/, packet_info* pinfo,
                         T_interpret_data& data) {
    static const bool S_is_built_series_running = is_built_series_running();
    data.pinfo_variable_group_begin();
    data.add_read_variable("current_proto", or_empty(pinfo->current_proto));
    if (pinfo->fd != nullptr) {
        data.read_variable_group_begin("fd");
        add_variables(K_frame_variables, *pinfo, data);
        data.read_variable_group_end();
    }
    add_variables(K_address_variables, *pinfo, data);
    if (S_is_built_series_running) {
        add_variables(K_packet_variables, *pinfo, data);
    }
    data.pinfo_variable_group_end();
}

}  // namespace morvane
