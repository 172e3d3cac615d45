#include "host/info_column.h"

#include <epan/column-utils.h>
#include <epan/proto_data.h>
#include <epan/wmem_scopes.h>

#include <cstring>
#include <string>

#include "common/get_string.h"

namespace morvane {
namespace {

// Of the protocol's data in this dissection of the frame; 0 is the count of its messages.
constexpr guint32 K_info_left_key = 1;

// Only a transport that reassembles messages calls twice for one frame; elsewhere nothing is kept, which
// spares a copy of the column a packet.
bool may_call_again(const packet_info* pinfo) {
    return pinfo->can_desegment != 0;
}

const char* get_info_left(const T_morvane_protocol_data& protocol_data, packet_info* pinfo) {
    return static_cast<const char*>(
        p_get_proto_data(pinfo->pool, pinfo, protocol_data.ws_data.proto_id, K_info_left_key));
}

}  // namespace

void begin_info_column(const T_morvane_protocol_data& protocol_data, packet_info* pinfo) {
    if (const char* P_left = may_call_again(pinfo) ? get_info_left(protocol_data, pinfo) : nullptr) {
        const char* P_text = col_get_text(pinfo->cinfo, COL_INFO);
        if (P_text != nullptr && std::strcmp(P_text, P_left) == 0) {
            return;
        }
    }
    if (pinfo->ptype == PT_NONE) {
        col_clear(pinfo->cinfo, COL_INFO);
        return;
    }
    // As "%d > %d" writes the ports, without the cost of a printf.
    std::string text;
    append_integer(text, static_cast<int>(pinfo->srcport));
    append_integer(text.append(" > "), static_cast<int>(pinfo->destport));
    col_add_str(pinfo->cinfo, COL_INFO, text.c_str());
}

void keep_info_column(const T_morvane_protocol_data& protocol_data, packet_info* pinfo) {
    const char* P_text = may_call_again(pinfo) ? col_get_text(pinfo->cinfo, COL_INFO) : nullptr;
    if (P_text == nullptr) {
        return;
    }
    p_set_proto_data(pinfo->pool, pinfo, protocol_data.ws_data.proto_id, K_info_left_key,
                     wmem_strdup(pinfo->pool, P_text));
}

}  // namespace morvane
