// Adding one item of a protocol's field to the analyser's tree, with its expert info.
#pragma once

#include <epan/packet.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/C_value.h"
#include "common/byte_interpret_common_fatal.h"
#include "host/T_item_plan.h"
#include "host/T_morvane_protocol_data.h"
#include "model/T_attribute_value.h"
#include "model/T_field_type_name.h"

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
inline bool is_item_wanted(proto_tree* tree, int hf_id) {
    return tree != nullptr && (PTREE_DATA(tree)->visible || proto_field_is_referenced(tree, hf_id));
}
inline bool is_item_wanted(const T_item_place& place, const T_field_registration& registration) {
    return is_item_wanted(place.tree, registration.hf_id);
}
bool is_item_wanted(const T_item_place& place, int field_idx);
// Whether what is added to the tree is shown, so that its items need labels: a tree that is not shown
// only filters, and a filter reads values, not labels.
inline bool is_tree_shown(proto_tree* tree) {
    return tree != nullptr && PTREE_DATA(tree)->visible;
}

// Whether the analyser, labelling an item of a field that may be (see T_item_plan), would write what we
// would: "name: " and the display string. Such an item can be left to be labelled only when something
// shows it.
// `prefix_size` is that of "name: ".
bool is_value_labelled_by_analyser(const header_field_info& hfinfo, const T_attribute_value& attribute,
                                   std::size_t prefix_size);

// The plan of a field record of the protocol (one with a field index), made the first time it is asked
// for. It lives as long as the protocol, and is made again when another record of the same field index
// asks.
const T_item_plan& plan_item(T_morvane_protocol_data& protocol_data, const T_field_type_name& field);
// Inline: every value shown asks.
inline const T_item_plan& get_item_plan(T_morvane_protocol_data& protocol_data,
                                        const T_field_type_name& field) {
    const std::vector<T_item_plan>& plans = protocol_data.ws_data.fields_data.item_plans;
    const auto idx = static_cast<std::size_t>(field.field_idx);
    if (idx < plans.size() && plans[idx].P_field == &field) [[likely]] {
        return plans[idx];
    }
    return plan_item(protocol_data, field);
}

// Null when there is no tree. An exception of the analyser comes back as a C_analyser_exception.
proto_item* add_item(const T_item_place& place, const T_item& item);

// Items of one builder, kept as plain records and handed to the analyser in one guarded loop: one TRY for
// a run of items rather than one for each. A record holds copies of all it needs, so nothing the
// interpreter does after it changes what it adds.
//
// Whoever makes any other analyser call, or reads back what the analyser holds, flushes first, so that
// the analyser sees every call in the order of the interpretation. When an item throws, the records after
// it are dropped, as an item that throws ends the message: the items before it stay in the tree, and the
// exception comes back from the flush as a C_analyser_exception.
//
// A tree is named by a reference: K_batch_tree for the tree the batch was made with, or that of a group
// begun in the batch, which is the subtree of the group's item (the tree the group was begun in when it
// got no item). A tree is known once the records before it were flushed.
class C_item_batch {
public:
    using T_tree_ref = int;
    static constexpr T_tree_ref K_batch_tree = 0;

    explicit C_item_batch(proto_tree* tree);
    ~C_item_batch();
    C_item_batch(const C_item_batch&) = delete;
    C_item_batch& operator=(const C_item_batch&) = delete;

    // Where the label of the next value or group is written, at the end: it is kept where it is written.
    // What is appended after mark_label_valid() is made valid UTF-8 when kept; what was before it must be.
    std::string& begin_label() {
        A_label_start = A_room.texts.size();
        A_label_unchecked = A_label_start;
        return A_room.texts;
    }
    void mark_label_valid() { A_label_unchecked = A_room.texts.size(); }
    // add_item, kept, for an item with no severity while not tracing: the item alone, without the
    // preparation of an expert info or of a trace. With `is_labelled`, the item's label is what was
    // appended to begin_label() since it was called; else the analyser labels it if anything asks.
    void add_value(T_tree_ref tree, const T_item_plan& plan, const T_item_place& place, const T_item& item,
                   bool is_labelled);
    // add_value for the item of a group, which has a subtree of the protocol's under it. The group's tree is
    // returned.
    T_tree_ref begin_group(T_tree_ref tree, const T_item_plan& plan, const T_item_place& place,
                           const T_item& item, bool is_labelled);
    // Of the item of a group; nothing when it got none.
    void append_text(T_tree_ref group, std::string_view text);
    void set_length(T_tree_ref group, gint length);

    // Hands every record to the analyser, in order; an exception of the analyser comes back as a
    // C_analyser_exception. Nothing is kept either way.
    void flush() {
        if (!A_room.records.empty()) {
            flush_records();
        }
    }
    // Flushed first.
    proto_tree* get_tree(T_tree_ref tree) {
        flush();
        return A_room.trees[tree];
    }

private:
    enum E_record : std::uint8_t { E_record_value, E_record_group, E_record_text, E_record_length };
    // One analyser call, made in order in the loop. Trivially destructible, as all the loop touches.
    struct T_record {
        E_record kind;
        bool has_text = false;                 // a value or a group: whether it has a label of ours
        E_item_call call = E_item_call_plain;  // as its field was registered
        T_tree_ref tree = 0;   // where a value or a group goes; the group of a text or a length
        T_tree_ref group = 0;  // the tree a group opens
        int hf_id = -1;
        gint start = 0;  // of a value or a group; of a length, the length
        gint length = 0;
        guint encoding = ENC_NA;
        tvbuff_t* tvb = nullptr;
        std::int64_t integer = 0;  // the value, as the integer kinds take it
        double number = 0;         // as the float kinds take it
        std::uint32_t text = 0;    // in A_texts: the label, or the text appended
        std::uint32_t text_size = 0;
        std::uint32_t text_value = 0;  // in A_texts: a string field's value
    };

    void flush_records();
    // An offset in the texts, where `text` is copied (with a NUL after it).
    std::uint32_t keep_text(std::string_view text);
    // Of a string field's value, written in the texts as valid UTF-8.
    std::uint32_t keep_text_value(const C_value* P_value);

    // What a batch holds. The room of one goes on to the next batch: most messages make the same records.
    struct T_room {
        std::vector<T_record> records;
        std::string texts;  // of the records, end to end
        // By tree reference, for the life of the batch; known once flushed.
        std::vector<proto_tree*> trees;
        std::vector<proto_item*> group_items;
    };
    // The rooms of the batches that ended; a message that carries another has two batches at once.
    static std::vector<T_room>& get_spare_rooms();

    T_room A_room;
    std::size_t A_label_start = 0;      // in the texts, of the label begun
    std::size_t A_label_unchecked = 0;  // where what may not be valid UTF-8 begins in it
};

// Every subtree of a protocol shares its first subtree id. Null for a null item.
proto_tree* add_protocol_subtree(const T_morvane_protocol_data& protocol_data, proto_item* P_item);
proto_tree* add_protocol_subtree(int proto_idx, proto_item* P_item);

}  // namespace morvane
