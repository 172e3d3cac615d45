#include "host/T_morvane_protocol_data.h"

#include "common/trace.h"

namespace morvane {

void set_max_nb_of_protocol_data(std::uint64_t count) {
    M_TRACE_ENTER("set_max_nb_of_protocol_data", count);
    for (std::uint64_t idx = 0; idx < count; ++idx) {
        S_protocol_data.emplace_back();
    }
}

T_morvane_protocol_data& get_protocol_data(std::int32_t proto_idx) {
    M_CHECK_GE(proto_idx, 0);
    M_CHECK_LT(proto_idx, static_cast<long>(S_protocol_data.size()));
    return S_protocol_data[proto_idx];
}

// A failed file keeps the abbreviation it read; a live protocol of the same name must win over it.
T_morvane_protocol_data& get_protocol_data_by_abbrev(std::string_view abbrev) {
    for (T_morvane_protocol_data& protocol_data : S_protocol_data) {
        if (protocol_data.is_live() && protocol_data.proto_abbrev == abbrev) {
            return protocol_data;
        }
    }
    M_FATAL("Proto abbrev " << abbrev << " NOT found.");
}

}  // namespace morvane
