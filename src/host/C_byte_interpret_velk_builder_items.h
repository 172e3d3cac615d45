// Adding one item of a protocol's field to the analyser's tree, with its expert info.
#pragma once

#include <epan/packet.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/C_value.h"
#include "common/byte_interpret_common_fatal.h"
#include "host/T_morvane_protocol_data.h"
#include "model/T_attribute_value.h"

namespace morvane {

// The two fields every protocol has before its own.
constexpr int K_DATA_FIELD_IDX = 0;
constexpr int K_ERROR_VELK_FIELD_IDX = 1;  // "error_in_packet"

// Where items go: the message's bytes, counted from the start of `tvb`, and a tree (null when the
// analyser wants none).
struct T_item_place {
    T_morvane_protocol_data& protocol_data;
    tvbuff_t* tvb;
    packet_info* pinfo;
    proto_tree* tree;
    std::int64_t captured_length;  // of `tvb`, which never changes
};

struct T_item {
    int field_idx;
    // The item covers every byte that holds one of the bits; none when the size is not positive. The
    // range is kept inside the captured bytes.
    std::int64_t bit_offset;
    std::int64_t bit_size;
    bool is_little_endian = false;
    // The value the item is filtered by, converted to the type its field was registered with; null for
    // none (zero, or the bytes of a bytes field).
    const C_value* P_value = nullptr;
    std::optional<std::string_view> text = std::nullopt;  // what the item shows; the field's own by default
    // 0, or the expert severity: PI_COMMENT to PI_ERROR. An error also adds a hidden "error_in_packet"
    // item over the same bytes, so that a filter on it finds every packet in error.
    int severity = 0;
    // For the trace only: the kind of value the item shows ("uint32", "double", ...), or null for an item
    // of bytes or of text alone. The item itself is added as its field was registered.
    const char* value_kind = nullptr;
};

// How one of the protocol's fields was registered with the analyser, looked up once for all that one item
// needs of it. The entry lives as long as the protocol.
struct T_field_registration {
    int hf_id;
    const header_field_info& hfinfo;
};
// Inline, as the next one: every value read asks.
inline T_field_registration get_field_registration(const T_item_place& place, int field_idx) {
    const T_fields_data& fields_data = place.protocol_data.ws_data.fields_data;
    M_CHECK_GE(field_idx, 0);
    M_CHECK_LT(field_idx, static_cast<int>(fields_data.hf_ids.size()));
    return {fields_data.hf_ids[field_idx], fields_data.hf[field_idx].hfinfo};
}

// Whether an item of the field would be seen: a visible tree, or a field a filter or a column asks for.
// A value that is not wanted need not be formatted at all. A visible tree, the analyser's first test, is
// seen here without a call.
inline bool is_item_wanted(const T_item_place& place, const T_field_registration& registration) {
    return place.tree != nullptr &&
           (PTREE_DATA(place.tree)->visible || proto_field_is_referenced(place.tree, registration.hf_id));
}
bool is_item_wanted(const T_item_place& place, int field_idx);

// Whether the analyser, labelling an item of the field from the item's own value, would write what we
// would: "name: " and the display string. Such an item can be left to be labelled only when something
// shows it.
bool is_labelled_by_analyser(const T_field_registration& registration, std::string_view name,
                             const T_attribute_value& attribute);

// Null when there is no tree. An exception of the analyser comes back as a C_analyser_exception.
proto_item* add_item(const T_item_place& place, const T_item& item);

// add_item for an item of the field with no severity, in a tree and while not tracing: the item alone,
// without the preparation of an expert info or of a trace.
proto_item* add_value_item(const T_item_place& place, const T_field_registration& registration,
                           const T_item& item);

// add_item, then a subtree of the protocol's under the item, in the same call of the analyser. Both are
// null when there is no tree.
struct T_item_and_subtree {
    proto_item* P_item = nullptr;
    proto_tree* P_subtree = nullptr;
};
T_item_and_subtree add_item_with_subtree(const T_item_place& place, const T_item& item);

// Every subtree of a protocol shares its first subtree id. Null for a null item.
proto_tree* add_protocol_subtree(const T_morvane_protocol_data& protocol_data, proto_item* P_item);
proto_tree* add_protocol_subtree(int proto_idx, proto_item* P_item);

}  // namespace morvane
