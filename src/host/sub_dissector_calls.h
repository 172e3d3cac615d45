// Handing the bytes of a subproto or insproto field to another dissector: the one the field names, else a
// heuristic sub-dissector of the protocol or an entry of its own table chosen by up to three message
// values, else the analyser's "data" dissector.
//
// subproto hands the bytes over as a payload: the other dissector writes the columns and the packet
// information as it likes. insproto inserts its output inside the current group: the columns are
// protected and the packet information it changes is put back.
#pragma once

#include <epan/packet.h>

#include "common/C_value.h"
#include "host/T_morvane_protocol_data.h"

namespace morvane {

// The "data" dissector, set at handoff; the bytes go to it when no other dissector takes them.
void set_data_dissector_handle(dissector_handle_t handle);

// The bytes are `bit_size` bits from `bit_offset` of `tvb`; both must be whole bytes, or it is fatal.
// `handle` is the dissector the field names, or null. Absent values are null. Returns what the
// dissector that took the bytes returned. A non-fatal error of that dissector is shown in the tree and
// counts as done; any other exception of the analyser comes back as a C_analyser_exception.
int call_subdissector_or_data(T_morvane_protocol_data& protocol_data, dissector_handle_t handle,
                              tvbuff_t* tvb, int bit_offset, packet_info* pinfo, proto_tree* tree,
                              int bit_size, const C_value* P_value_1, const C_value* P_value_2,
                              const C_value* P_value_3);

// The same, tracing the result and what the dissector asked for more data.
void call_subdissector_and_trace(T_morvane_protocol_data& protocol_data, dissector_handle_t handle,
                                 tvbuff_t* tvb, int bit_offset, packet_info* pinfo, proto_tree* tree,
                                 int bit_size, const C_value* P_value_1, const C_value* P_value_2,
                                 const C_value* P_value_3);

// Copies what a sub-dissector may change of the packet information and must not keep for insproto.
// Addresses are copied without their bytes.
void copy_pinfo(packet_info* P_to, const packet_info* P_from);

// Makes the columns read-only for a scope, when armed.
class C_col_writable_temporary {
public:
    C_col_writable_temporary(packet_info* pinfo, bool arm);
    C_col_writable_temporary(const C_col_writable_temporary&) = delete;
    C_col_writable_temporary& operator=(const C_col_writable_temporary&) = delete;
    ~C_col_writable_temporary() { restore(); }

    void restore();

private:
    packet_info* A_pinfo;
    bool A_armed;
    gboolean A_saved_writable = TRUE;
};

// Puts back, at the end of a scope, what copy_pinfo copies, when armed.
class C_pinfo_temporary {
public:
    C_pinfo_temporary(packet_info* pinfo, bool arm);
    C_pinfo_temporary(const C_pinfo_temporary&) = delete;
    C_pinfo_temporary& operator=(const C_pinfo_temporary&) = delete;
    ~C_pinfo_temporary() { restore(); }

    void restore();

private:
    packet_info* A_pinfo;
    bool A_armed;
    packet_info A_saved{};
};

}  // namespace morvane
