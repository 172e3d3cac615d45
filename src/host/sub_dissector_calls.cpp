/*
 * Hands a byte-aligned slice of a message to another dissector, and can save and restore the
 * caller's packet state around such calls. A given handle is used directly; otherwise the
 * heuristic list and up to three table values are tried in the order the protocol asks for, and
 * the data dissector takes what is left. Each try returns 0 for "not taken", which lets the search
 * go on. The two temporary classes save state only when armed and put it back in restore().
 */
#include "host/sub_dissector_calls.h"

#include <epan/column-utils.h>

#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "host/analyser_call.h"

namespace morvane {
namespace {

// Null until set_data_dissector_handle is called; until then bytes that no dissector takes give a
// result of 0.
dissector_handle_t S_data_dissector_handle = nullptr;

struct T_subdissector_call {
    T_morvane_protocol_data& protocol_data;
    tvbuff_t* tvb;
    packet_info* pinfo;
    proto_tree* tree;
};

int call_handle(const T_subdissector_call& call, dissector_handle_t handle) {
    int result = 0;
    // The result keeps its 0 if the call is left before the assignment. call_dissector shows the
    // bytes as data when the dissector refuses them, so a handle that is found normally ends the
    // search.
    call_analyser_showing_errors(call.tvb, call.pinfo, call.tree,
                                 [&] { result = call_dissector(handle, call.tvb, call.pinfo, call.tree); });
    return result;
}

int try_heuristic_subdissectors(const T_subdissector_call& call) {
    heur_dissector_list_t list = call.protocol_data.ws_data.subdissector_data.heur_dissector_list;
    if (list == nullptr) {
        return 0;
    }
    int result = 0;
    call_analyser_showing_errors(call.tvb, call.pinfo, call.tree, [&] {
        heur_dtbl_entry_t* P_entry = nullptr;
        // This result is a yes or no, not a number of bytes. The matching entry is not used here,
        // but the function needs a place to store it.
        result = dissector_try_heuristic(list, call.tvb, call.pinfo, call.tree, &P_entry, nullptr);
    });
    return result;
}

int try_string_subdissector(dissector_table_t table, const char* text, const T_subdissector_call& call) {
    dissector_handle_t handle = nullptr;
    call_analyser([&] { handle = dissector_get_string_handle(table, text); });
    return handle == nullptr ? 0 : call_handle(call, handle);
}

int try_uint_subdissector(dissector_table_t table, guint32 value, const T_subdissector_call& call) {
    dissector_handle_t handle = nullptr;
    call_analyser([&] { handle = dissector_get_uint_handle(table, value); });
    return handle == nullptr ? 0 : call_handle(call, handle);
}

int try_subdissector_value(const T_subdissector_call& call, const C_value* P_value) {
    dissector_table_t table = call.protocol_data.ws_data.subdissector_data.dissector_table;
    if (P_value == nullptr || table == nullptr) {
        return 0;
    }
    M_TRACE("subdissector try *P_value_x=" << P_value->as_string());
    // The lookup must fit the key type of the table, since the analyser has separate functions for
    // string and integer tables.
    if (call.protocol_data.subfield_ws_type == FT_STRING) {
        return try_string_subdissector(table, P_value->get_str().c_str(), call);
    }
    return try_uint_subdissector(table, static_cast<guint32>(P_value->get_uint()), call);
}

}  // namespace

void set_data_dissector_handle(dissector_handle_t handle) {
    S_data_dissector_handle = handle;
}

int call_subdissector_or_data(T_morvane_protocol_data& protocol_data, dissector_handle_t handle,
                              tvbuff_t* tvb, int bit_offset, packet_info* pinfo, proto_tree* tree,
                              int bit_size, const C_value* P_value_1, const C_value* P_value_2,
                              const C_value* P_value_3) {
    M_TRACE("call_subdissector_or_data " << bit_size);
    // Offset and size come in bits, but the analyser cuts buffers in bytes. Offset 24 and size 40
    // give 5 bytes from byte 3; offset 25 is fatal.
    M_CHECK_GE(bit_offset, 0);
    if (bit_offset % 8 != 0) {
        M_FATAL("raw/subproto/insproto only on an entire byte position");
    }
    if (bit_size % 8 != 0) {
        M_FATAL("raw/subproto/insproto only with an entire byte size");
    }
    tvbuff_t* P_sub_tvb = nullptr;
    call_analyser(
        [&] { P_sub_tvb = tvb_new_subset_length_caplen(tvb, bit_offset / 8, bit_size / 8, bit_size / 8); });
    const T_subdissector_call call{protocol_data, P_sub_tvb, pinfo, tree};
    // A given handle ends the matter: its result is returned even when it is 0, with no fallback
    // to the searches below.
    if (handle != nullptr) {
        return call_handle(call, handle);
    }
    const bool is_heuristic_first = protocol_data.ws_data.try_heuristic_first;
    if (is_heuristic_first) {
        M_TRACE("subdissector try heuristic first");
        if (const int result = try_heuristic_subdissectors(call); result != 0) {
            return result;
        }
    }
    // The values are tried in parameter order, and null ones are skipped. If the first has no
    // entry in the table and the dissector of the second returns non-zero, the third is not looked
    // up.
    for (const C_value* P_value : {P_value_1, P_value_2, P_value_3}) {
        if (const int result = try_subdissector_value(call, P_value); result != 0) {
            return result;
        }
    }
    if (!is_heuristic_first) {
        M_TRACE("subdissector try heuristic");
        if (const int result = try_heuristic_subdissectors(call); result != 0) {
            return result;
        }
    }
    M_TRACE("subdissector not found ?");
    return S_data_dissector_handle == nullptr ? 0 : call_handle(call, S_data_dissector_handle);
}

void call_subdissector_and_trace(T_morvane_protocol_data& protocol_data, dissector_handle_t handle,
                                 tvbuff_t* tvb, int bit_offset, packet_info* pinfo, proto_tree* tree,
                                 int bit_size, const C_value* P_value_1, const C_value* P_value_2,
                                 const C_value* P_value_3) {
    // Read before the call, since the sub dissector can change both fields through pinfo. The
    // result goes to the trace alone.
    const int offset_before = pinfo->desegment_offset;
    const guint32 len_before = pinfo->desegment_len;
    const int result = call_subdissector_or_data(protocol_data, handle, tvb, bit_offset, pinfo, tree,
                                                 bit_size, P_value_1, P_value_2, P_value_3);
    M_TRACE("result=" << result << "  offset=" << pinfo->desegment_offset << " (was " << offset_before << ")"
                      << "  len=" << pinfo->desegment_len << " (was " << len_before << ")");
}

// Copies the listed fields only. Others, such as cinfo, stay as they are in the target, so a
// further field that C_pinfo_temporary is to bring back has to be added here.
void copy_pinfo(packet_info* P_to, const packet_info* P_from) {
    P_to->num = P_from->num;
    P_to->abs_ts = P_from->abs_ts;
    P_to->vlan_id = P_from->vlan_id;
    P_to->current_proto = P_from->current_proto;
    P_to->rel_ts = P_from->rel_ts;
    for (const auto member : {&packet_info::dl_src, &packet_info::dl_dst, &packet_info::net_src,
                              &packet_info::net_dst, &packet_info::src, &packet_info::dst}) {
        const address& source = P_from->*member;
        address& destination = P_to->*member;
        destination.type = source.type;
        destination.len = source.len;
        // Only the pointer is copied, so the bytes must live as long as the copy is used.
        destination.data = source.data;
        destination.priv = nullptr;  // the bytes stay owned by the source
    }
    P_to->noreassembly_reason = P_from->noreassembly_reason;
    P_to->fragmented = P_from->fragmented;
    P_to->flags = P_from->flags;
    P_to->ptype = P_from->ptype;
    P_to->srcport = P_from->srcport;
    P_to->destport = P_from->destport;
    P_to->match_uint = P_from->match_uint;
    P_to->match_string = P_from->match_string;
    P_to->can_desegment = P_from->can_desegment;
    P_to->saved_can_desegment = P_from->saved_can_desegment;
    P_to->desegment_offset = P_from->desegment_offset;
    P_to->desegment_len = P_from->desegment_len;
    P_to->want_pdu_tracking = P_from->want_pdu_tracking;
    P_to->bytes_until_next_pdu = P_from->bytes_until_next_pdu;
    P_to->p2p_dir = P_from->p2p_dir;
    P_to->curr_layer_num = P_from->curr_layer_num;
    P_to->link_number = P_from->link_number;
    P_to->clnp_srcref = P_from->clnp_srcref;
    P_to->clnp_dstref = P_from->clnp_dstref;
    P_to->link_dir = P_from->link_dir;
}

C_col_writable_temporary::C_col_writable_temporary(packet_info* pinfo, bool arm)
    : A_pinfo(pinfo), A_armed(arm) {
    if (arm) {
        // Column -1 stands for all columns. The old setting must be read before the next line
        // locks them.
        A_saved_writable = col_get_writable(pinfo->cinfo, -1);
        col_set_writable(pinfo->cinfo, -1, FALSE);
    }
}

void C_col_writable_temporary::restore() {
    if (A_armed) {
        // Disarmed first, so a second restore() does nothing. When never armed, A_saved_writable
        // is not read.
        A_armed = false;
        col_set_writable(A_pinfo->cinfo, -1, A_saved_writable);
    }
}

C_pinfo_temporary::C_pinfo_temporary(packet_info* pinfo, bool arm) : A_pinfo(pinfo), A_armed(arm) {
    if (arm) {
        copy_pinfo(&A_saved, pinfo);
    }
}

void C_pinfo_temporary::restore() {
    if (A_armed) {
        A_armed = false;
        // This also undoes changes made to desegment_offset and desegment_len since the
        // constructor, as copy_pinfo covers them.
        copy_pinfo(A_pinfo, &A_saved);
    }
}

}  // namespace morvane
