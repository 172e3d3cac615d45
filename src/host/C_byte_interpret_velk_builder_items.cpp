/*
 * Turns interpreted fields into items of the analyser's tree, along two paths. The direct path,
 * add_item, prepares all it needs in C++ and then adds one item, with its expert info, inside a
 * guarded analyser call. The batched path, C_item_batch, writes records and texts into a reusable
 * room, and flush_records later applies them in the order they were made. Both paths end in
 * add_typed_item, which picks the analyser's call by the field's registered type. A batch names
 * trees by index, because a group's subtree does not exist until its record is applied.
 */
#include "host/C_byte_interpret_velk_builder_items.h"

#include <epan/expert.h>
#include <epan/proto.h>
#include <epan/value_string.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/byte_interpret_common_fatal.h"
#include "common/get_string.h"
#include "common/trace.h"
#include "host/analyser_call.h"
#include "host/valid_utf8.h"

namespace morvane {
namespace {

// In whole bytes. Both stay zero for an item without a position, which has a negative bit offset.
struct T_byte_span {
    gint start = 0;
    gint length = 0;
};

// Widens a bit range to the bytes it touches and cuts it at the captured data. Bits 12 to 17
// (offset 12, size 6) start in byte 1 and end before byte (12 + 6 + 7) / 8 = 3, so the length is
// 2; with 2 bytes captured the end becomes 2 and the length 1. An offset past the captured data
// gives an empty span at its end.
T_byte_span get_byte_span(std::int64_t captured, std::int64_t bit_offset, std::int64_t bit_size) {
    T_byte_span span;
    if (bit_offset < 0) {
        return span;
    }
    // The minimum is taken in 64 bits, before the narrowing, so that a large offset is cut rather
    // than wrapped.
    span.start = static_cast<gint>(std::min(bit_offset / 8, captured));
    if (bit_size > 0) {
        const std::int64_t end = std::min((bit_offset + bit_size + 7) / 8, captured);
        span.length = static_cast<gint>(end - span.start);
    }
    return span;
}

// A null pointer, a value that is neither integer nor float, and a NaN all give 0. A float loses
// its fraction toward zero: -2.7 gives -2.
std::int64_t get_integer(const C_value* P_value) {
    if (P_value == nullptr) {
        return 0;
    }
    if (P_value->get_type() == C_value::E_type_integer) {
        return P_value->get_int();
    }
    if (P_value->get_type() == C_value::E_type_float) {
        const double number = P_value->get_flt();
        // Tested before the clamp, which would let a NaN through to a conversion that is undefined
        // for it.
        if (std::isnan(number)) {
            return 0;
        }
        // Just under 2^63, about 9.22e18, so that the conversion stays defined. A float of 1e19
        // becomes 9200000000000000000.
        constexpr double K_limit = 9.2e18;
        return static_cast<std::int64_t>(std::clamp(number, -K_limit, K_limit));
    }
    return 0;
}

// An integer value is converted, which rounds it beyond 2^53; what get_integer reads as 0 gives
// 0.0.
double get_float(const C_value* P_value) {
    if (P_value != nullptr && P_value->get_type() == C_value::E_type_float) {
        return P_value->get_flt();
    }
    return static_cast<double>(get_integer(P_value));
}

// A string field whose transform made a number shows that number as its value.
void append_text_value(std::string& text, const C_value* P_value) {
    // Without a value nothing is appended, and the string field ends up with an empty string.
    if (P_value == nullptr) {
        return;
    }
    if (P_value->get_type() == C_value::E_type_string) {
        text.append(P_value->get_str());
    } else {
        P_value->append_text_to(text);
    }
}

// What was appended to `text` from `start` on becomes valid UTF-8 where it stands.
void make_valid_utf8_from(std::string& text, std::size_t start) {
    std::string buffer;
    const std::string_view appended = std::string_view(text).substr(start);
    // Text that is already valid comes back as a view of itself, so equal pointers mean there is
    // nothing to do. Mended text lies in `buffer`, outside `text`, and therefore survives the
    // resize.
    if (const std::string_view valid = get_valid_utf8(appended, buffer); valid.data() != appended.data()) {
        text.resize(start);
        text.append(valid);
    }
}

// Any severity not listed maps to the error field, 0 included; add_item looks the field up for 0
// as well but then does not use it.
expert_field* get_expert_field(T_expert_data& expert_data, int severity) {
    switch (severity) {
        case PI_COMMENT:
            return &expert_data.ei_comment;
        case PI_CHAT:
            return &expert_data.ei_chat;
        case PI_NOTE:
            return &expert_data.ei_note;
        case PI_WARN:
            return &expert_data.ei_warn;
        default:
            return &expert_data.ei_error;
    }
}

// Whether an item of a field registered as `type` holds the number as it is, so that the analyser's decimal
// of it is ours: signed, unless the text reads the 64 bits as unsigned.
bool holds_number_as_shown(ftenum type, std::int64_t number, bool is_shown_unsigned) {
    // -1 read as unsigned shows as 18446744073709551615, while a signed item would write -1: the
    // two differ, so the signed types refuse it.
    const bool is_signed_view = number >= 0 || !is_shown_unsigned;
    switch (type) {
        case FT_UINT8:
            return number >= 0 && number <= UINT8_MAX;
        case FT_UINT16:
            return number >= 0 && number <= UINT16_MAX;
        case FT_UINT24:
            return number >= 0 && number <= 0xFFFFFF;
        case FT_UINT32:
            return number >= 0 && number <= UINT32_MAX;
        case FT_UINT64:
            // A negative number fits here only when our text also reads its 64 bits as unsigned.
            return number >= 0 || is_shown_unsigned;
        case FT_INT8:
            return number >= INT8_MIN && number <= INT8_MAX && is_signed_view;
        case FT_INT16:
            return number >= INT16_MIN && number <= INT16_MAX && is_signed_view;
        case FT_INT24:
            return number >= -0x800000 && number <= 0x7FFFFF && is_signed_view;
        case FT_INT32:
            return number >= INT32_MIN && number <= INT32_MAX && is_signed_view;
        case FT_INT64:
            return is_signed_view;
        // Types not listed answer false, which leaves the label to our own text.
        default:
            return false;
    }
}

// What the analyser's calls need, ready before they run: nothing in them may throw in the C++ way.
struct T_prepared_item {
    // May be null: add_item still comes here without a tree when there is a severity to report.
    proto_tree* tree;
    tvbuff_t* tvb;
    int hf_id;
    E_item_call call;
    T_byte_span span;
    guint encoding;
    std::int64_t integer;  // the value, as the integer kinds take it
    double number;         // as the float kinds take it
    // Kept apart from `text`, because an empty text is still a label to set.
    bool has_text;
    std::string_view text;
    // Must end in a NUL, unlike `text`, whose size is passed along. Both point into storage that
    // the caller keeps alive during the analyser's call.
    const char* text_value;  // of a string field
};

// The label that the analyser's "%s" formats would write, without their printf, where most of the time
// of an item in a shown tree went. Not for the tree given back in place of an item nobody asked for, nor
// for a hidden item. A text too long for a label goes through the analyser, which marks it truncated.
void set_label(proto_tree* tree, proto_item* P_item, std::string_view text) {
    // When the analyser hands back the parent tree instead of a new item, a label set here would
    // overwrite the parent's own.
    if (P_item == nullptr || P_item == tree || proto_item_is_hidden(P_item)) {
        return;
    }
    field_info* P_field_info = PITEM_FINFO(P_item);
    // A text of exactly ITEM_LABEL_LENGTH bytes is already too long, since the label also holds
    // the terminating NUL.
    if (P_field_info == nullptr || text.size() >= ITEM_LABEL_LENGTH) {
        proto_item_set_text(P_item, "%.*s", static_cast<int>(text.size()), text.data());
        return;
    }
    // Allocated from the pool of the item's own tree, so the label lives as long as the item and
    // is not freed by hand.
    auto* P_label = wmem_new(PNODE_POOL(P_item), item_label_t);
    std::memcpy(P_label->representation, text.data(), text.size());
    P_label->representation[text.size()] = '\0';
    P_field_info->rep = P_label;
}

// With the call that fits the type the field was registered with, whatever the value's own type. A typed
// item always takes the text as its label; another only when it has one, and only in a tree that is
// shown.
proto_item* add_typed_item(const T_prepared_item& item) {
    const auto [start, length] = item.span;
    proto_item* P_item = nullptr;
    switch (item.call) {
        case E_item_call_uint:
            // The cast keeps the low 32 bits: -1 becomes 4294967295, and 4294967297 becomes 1.
            P_item = proto_tree_add_uint(item.tree, item.hf_id, item.tvb, start, length,
                                         static_cast<guint32>(item.integer));
            break;
        case E_item_call_int:
            P_item = proto_tree_add_int(item.tree, item.hf_id, item.tvb, start, length,
                                        static_cast<gint32>(item.integer));
            break;
        case E_item_call_uint64:
            P_item = proto_tree_add_uint64(item.tree, item.hf_id, item.tvb, start, length,
                                           static_cast<guint64>(item.integer));
            break;
        case E_item_call_int64:
            P_item = proto_tree_add_int64(item.tree, item.hf_id, item.tvb, start, length, item.integer);
            break;
        case E_item_call_float:
            P_item = proto_tree_add_float(item.tree, item.hf_id, item.tvb, start, length,
                                          static_cast<float>(item.number));
            break;
        case E_item_call_double:
            P_item = proto_tree_add_double(item.tree, item.hf_id, item.tvb, start, length, item.number);
            break;
        case E_item_call_string:
            P_item = proto_tree_add_string(item.tree, item.hf_id, item.tvb, start, length, item.text_value);
            break;
        case E_item_call_plain:
            // The analyser reads the value from the tvb itself here, so the integer, number and
            // string of the prepared item play no part.
            P_item = proto_tree_add_item(item.tree, item.hf_id, item.tvb, start, length, item.encoding);
            if (item.has_text && P_item != nullptr && PTREE_DATA(P_item)->visible) {
                // The null tree switches off set_label's comparison with the parent, which matters
                // only in a tree that is not shown.
                set_label(nullptr, P_item, item.text);
            }
            return P_item;
    }
    if (item.has_text) {
        set_label(item.tree, P_item, item.text);
    }
    return P_item;
}

// The value as the call of its kind takes it: the 32-bit kinds take the low 32 bits.
std::string get_traced_value(std::string_view kind, const C_value& value) {
    // Converted as add_typed_item does it, so that the trace shows what the item receives:
    // 4294967295 is traced as -1 for the kind "int32".
    const std::int64_t integer = get_integer(&value);
    if (kind == "uint32") {
        return get_string(static_cast<std::uint32_t>(integer));
    }
    if (kind == "int32") {
        return get_string(static_cast<std::int32_t>(integer));
    }
    if (kind == "uint64") {
        return get_string(static_cast<std::uint64_t>(integer));
    }
    if (kind == "int64") {
        return get_string(integer);
    }
    if (kind == "float") {
        return get_string(static_cast<float>(get_float(&value)));
    }
    if (kind == "double") {
        return get_string(get_float(&value));
    }
    return value.get_type() == C_value::E_type_string ? value.get_str() : value.as_string();
}

void trace_add_item(const T_item_place& place, const T_item& item) {
    // Both are needed: a value without a kind is traced like an item that has no value, and the
    // conditionals below read neither pointer unless this holds.
    const bool has_value = item.value_kind != nullptr && item.P_value != nullptr;
    M_TRACE("cpp_dissect_morvane_add_item"
            << (has_value ? "_" : "") << (has_value ? item.value_kind : "")
            << " proto_idx=" << place.protocol_data.proto_idx << "  field_idx=" << item.field_idx
            << "  field_bit_size=" << item.bit_size << (has_value ? "  value=" : "")
            << (has_value ? get_traced_value(item.value_kind, *item.P_value) : std::string()));
}

bool is_text_type(ftenum type) {
    return type == FT_STRING || type == FT_STRINGZ;
}

// Raw bytes have no byte order, so the field's endianness is ignored for them.
guint get_encoding(ftenum type, bool is_little_endian) {
    return type == FT_BYTES ? ENC_NA : is_little_endian ? ENC_LITTLE_ENDIAN : ENC_BIG_ENDIAN;
}

// A text that is not valid UTF-8 is mended into `text_buffer`; a string field's value is kept in
// `value_buffer`.
T_prepared_item prepare_item(const T_item_place& place, const T_field_registration& registration,
                             const T_item& item, std::string& text_buffer, std::string& value_buffer) {
    // The result may point into `item.text` and both buffers, so these must stay alive and
    // unchanged until the analyser has taken the item. The buffers are expected to be empty on
    // entry; for a field that is not text `value_buffer` stays so, and its text value is an empty
    // string.
    const ftenum type = registration.hfinfo.type;
    if (is_text_type(type)) {
        append_text_value(value_buffer, item.P_value);
        make_valid_utf8_from(value_buffer, 0);
    }
    return {
        .tree = place.tree,
        .tvb = place.tvb,
        .hf_id = registration.hf_id,
        .call = get_item_call(type),
        .span = get_byte_span(place.captured_length, item.bit_offset, item.bit_size),
        .encoding = get_encoding(type, item.is_little_endian),
        .integer = get_integer(item.P_value),
        .number = get_float(item.P_value),
        .has_text = item.text.has_value(),
        .text = item.text ? get_valid_utf8(*item.text, text_buffer) : std::string_view(),
        .text_value = value_buffer.c_str(),
    };
}

bool may_be_labelled_by_analyser(const header_field_info& hfinfo, std::string_view name) {
    // The analyser writes "name: " and the number in decimal, or "name: symbol (number)" for a field with
    // a value table, where the symbol is the first of the number's in the table.
    constexpr std::size_t K_longest_name = ITEM_LABEL_LENGTH / 2;
    // A bitmask makes the analyser write the bits in front of the name, and another display name
    // gives another label, so both rule it out. This is the part of the test that depends on the
    // field alone; is_value_labelled_by_analyser tests the value.
    return hfinfo.display == BASE_DEC && hfinfo.bitmask == 0 && hfinfo.name != nullptr &&
           name.size() < K_longest_name && name == hfinfo.name;
}

// Gathers what stays the same for each item of a field, so that adding an item need not work it
// out again. The plan keeps pointers to the registration and to `field`, which must both outlive
// it.
T_item_plan make_item_plan(const T_fields_data& fields_data, const T_field_type_name& field) {
    M_CHECK_GE(field.field_idx, 0);
    M_CHECK_LT(field.field_idx, static_cast<int>(fields_data.hf_ids.size()));
    const header_field_info& hfinfo = fields_data.hf[field.field_idx].hfinfo;
    const ftenum type = hfinfo.type;
    T_item_plan plan;
    plan.P_hfinfo = &hfinfo;
    plan.may_be_labelled_by_analyser = may_be_labelled_by_analyser(hfinfo, field.get_display_name());
    plan.P_field = &field;
    plan.hf_id = fields_data.hf_ids[field.field_idx];
    plan.call = get_item_call(type);
    plan.big_endian = get_encoding(type, false);
    plan.little_endian = get_encoding(type, true);
    std::string buffer;
    // Copied into the plan, because the view may lie in the local buffer. The label prefix is
    // built from the mended name and is thus valid UTF-8 too.
    plan.name = get_valid_utf8(field.get_display_name(), buffer);
    plan.label_prefix = plan.name + ": ";
    return plan;
}

}  // namespace

// Adds one item at once and returns it, or null when there is neither a tree nor a severity.
// Everything that may allocate or throw in the C++ way is done before call_analyser; the two
// buffers belong to this frame, so the prepared views hold throughout the call.
proto_item* add_item(const T_item_place& place, const T_item& item) {
    T_protocol_ws_data& ws_data = place.protocol_data.ws_data;
    const T_fields_data& fields_data = ws_data.fields_data;
    // Comes before the early return, so that the trace does not depend on whether there is a tree.
    if (is_tracing()) [[unlikely]] {
        trace_add_item(place, item);
    }
    // An item with a severity goes on even without a tree, so that its expert info is still
    // reported.
    if (place.tree == nullptr && item.severity == 0) {
        return nullptr;
    }

    std::string text_buffer;
    std::string value_buffer;
    const T_prepared_item prepared =
        prepare_item(place, get_field_registration(place, item.field_idx), item, text_buffer, value_buffer);
    expert_field* P_expert_field = get_expert_field(ws_data.expert_data, item.severity);
    // Only severities above a warning are flagged. The error field itself is left out, as its own
    // item already marks the place.
    const bool must_flag_error = item.severity > PI_WARN && item.field_idx != K_ERROR_VELK_FIELD_IDX;
    const int error_hf_id = fields_data.hf_ids[K_ERROR_VELK_FIELD_IDX];

    proto_item* P_item = nullptr;
    call_analyser([&] {
        P_item = add_typed_item(prepared);
        if (item.severity > 0) {
            // The text goes through "%.*s" because it need not end in a NUL and may itself contain
            // percent signs.
            expert_add_info_format(place.pinfo, P_item, P_expert_field, "%.*s",
                                   static_cast<int>(prepared.text.size()), prepared.text.data());
        }
        if (must_flag_error) {
            // A hidden item over the same bytes lets a display filter on the error field find this
            // packet, although the visible item belongs to another field.
            proto_item* P_error_item = proto_tree_add_item(place.tree, error_hf_id, place.tvb,
                                                           prepared.span.start, prepared.span.length, ENC_NA);
            proto_item_set_hidden(P_error_item);
        }
    });
    return P_item;
}

// Whether the analyser's own label for this value would read the same as ours, in which case no
// text has to be written. `prefix_size` is the size of the label before the value.
bool is_value_labelled_by_analyser(const header_field_info& hfinfo, const T_attribute_value& attribute,
                                   std::size_t prefix_size) {
    const C_value& value = attribute.get_value();
    if (value.get_type() != C_value::E_type_integer) {
        return false;
    }
    if (hfinfo.strings == nullptr) {
        return attribute.is_shown_alone() && value.is_plain_integer_text() &&
               holds_number_as_shown(hfinfo.type, value.as_int(), value.is_shown_unsigned());
    }
    // The lookup takes 32 bits, so 4294967297 finds the symbol of 1; for an FT_UINT32 field the
    // range check below then refuses it, as the number exceeds UINT32_MAX.
    const char* P_symbol = try_val_to_str(static_cast<guint32>(value.as_int()),
                                          static_cast<const value_string*>(hfinfo.strings));
    // A label too long for a label is cut by the analyser's own labelling elsewhere than a text of ours
    // is cut: it is ours, so that it reads as in a traced run.
    constexpr std::size_t K_number_size = 24;  // the longest decimal, " (" and ")"
    return P_symbol != nullptr && prefix_size + std::strlen(P_symbol) + K_number_size < ITEM_LABEL_LENGTH &&
           attribute.is_shown_as_symbol(P_symbol) &&
           holds_number_as_shown(hfinfo.type, value.as_int(), false);
}

// Makes the field's plan anew on each call and stores it under the field's index. The reference
// holds until the vector grows.
const T_item_plan& plan_item(T_morvane_protocol_data& protocol_data, const T_field_type_name& field) {
    T_fields_data& fields_data = protocol_data.ws_data.fields_data;
    std::vector<T_item_plan>& plans = fields_data.item_plans;
    const auto idx = static_cast<std::size_t>(field.field_idx);
    if (idx >= plans.size()) {
        // Sized for all registered fields at once, so that planning another field does not move
        // the plans already handed out.
        plans.resize(std::max(fields_data.hf_ids.size(), idx + 1));
    }
    plans[idx] = make_item_plan(fields_data, field);
    return plans[idx];
}

bool is_item_wanted(const T_item_place& place, int field_idx) {
    return is_item_wanted(place, get_field_registration(place, field_idx));
}

// One list for the whole process, with no lock of its own: batches have to be made and destroyed
// on the same thread.
std::vector<C_item_batch::T_room>& C_item_batch::get_spare_rooms() {
    static std::vector<T_room> S_rooms;
    return S_rooms;
}

// Takes over a spare room, which is empty but keeps its capacity, so that most messages need no
// new allocations. A batch made while another is alive gets a different room.
C_item_batch::C_item_batch(proto_tree* tree) {
    std::vector<T_room>& spare_rooms = get_spare_rooms();
    if (!spare_rooms.empty()) {
        A_room = std::move(spare_rooms.back());
        spare_rooms.pop_back();
    }
    // The first entry is the tree the batch was made for. It has no group item, so text or a
    // length addressed to it is ignored when flushed. Both vectors must grow in step, because one
    // index serves both.
    A_room.trees.push_back(tree);
    A_room.group_items.push_back(nullptr);
}

// Records that were not flushed are dropped here, not added to the tree.
C_item_batch::~C_item_batch() {
    // The room of an unusually large message is given back rather than kept for the life of the process.
    constexpr std::size_t K_most_records_kept = 4096;
    if (A_room.records.capacity() > K_most_records_kept) {
        return;
    }
    A_room.records.clear();
    A_room.texts.clear();
    A_room.trees.clear();
    A_room.group_items.clear();
    // The list may have to allocate, and an exception leaving a destructor would end the process.
    try {
        get_spare_rooms().push_back(std::move(A_room));
    } catch (...) {
        // The room is only not kept.
    }
}

// Returns an offset rather than a pointer, since `texts` may move as it grows; flush_records makes
// pointers of the offsets once nothing more is appended.
std::uint32_t C_item_batch::keep_text(std::string_view text) {
    const auto offset = static_cast<std::uint32_t>(A_room.texts.size());
    A_room.texts.append(text).push_back('\0');
    return offset;
}

std::uint32_t C_item_batch::keep_text_value(const C_value* P_value) {
    std::string& texts = A_room.texts;
    const std::size_t start = texts.size();
    append_text_value(texts, P_value);
    // Mends only from `start`, so the offsets of texts kept earlier stay right.
    make_valid_utf8_from(texts, start);
    texts.push_back('\0');
    return static_cast<std::uint32_t>(start);
}

// With `is_labelled`, the label must already stand at the end of the room's texts, from
// A_label_start on, with nothing appended after it.
void C_item_batch::add_value(T_tree_ref tree, const T_item_plan& plan, const T_item_place& place,
                             const T_item& item, bool is_labelled) {
    const T_byte_span span = get_byte_span(place.captured_length, item.bit_offset, item.bit_size);
    // The reference stays valid to the end, because what follows appends to the texts but adds no
    // further record.
    T_record& record = A_room.records.emplace_back();
    record.kind = E_record_value;
    record.call = plan.call;
    record.tree = tree;
    record.hf_id = plan.hf_id;
    record.start = span.start;
    record.length = span.length;
    record.encoding = item.is_little_endian ? plan.little_endian : plan.big_endian;
    record.tvb = place.tvb;
    if (is_labelled) {
        std::string& texts = A_room.texts;
        // Mended where it was written, when it is not UTF-8.
        make_valid_utf8_from(texts, A_label_unchecked);
        record.has_text = true;
        record.text = static_cast<std::uint32_t>(A_label_start);
        // Measured after the mending, which may change the size, and before the NUL, which is not
        // part of the label.
        record.text_size = static_cast<std::uint32_t>(texts.size() - A_label_start);
        texts.push_back('\0');
    }
    // Only what the call takes.
    if (takes_integer(plan.call)) {
        record.integer = get_integer(item.P_value);
    } else if (takes_number(plan.call)) {
        record.number = get_float(item.P_value);
    } else if (plan.call == E_item_call_string) {
        // Has to come after the label is closed with its NUL: both are written to the end of the
        // same string and would otherwise run together.
        record.text_value = keep_text_value(item.P_value);
    }
}

// Returns an index that items can be recorded under at once, although the group's tree is made
// only when the batch is flushed.
C_item_batch::T_tree_ref C_item_batch::begin_group(T_tree_ref tree, const T_item_plan& plan,
                                                   const T_item_place& place, const T_item& item,
                                                   bool is_labelled) {
    if (is_tracing()) [[unlikely]] {
        trace_add_item(place, item);
    }
    add_value(tree, plan, place, item, is_labelled);
    // The index is the size before the new entry: the first group of a batch gets 1, as 0 is the
    // batch's own tree. The null entries are filled in by flush_records.
    const auto group = static_cast<T_tree_ref>(A_room.trees.size());
    A_room.trees.push_back(nullptr);
    A_room.group_items.push_back(nullptr);
    T_record& record = A_room.records.back();
    record.kind = E_record_group;
    record.group = group;
    // The protocol's subtree id, as every subtree of the protocol has.
    record.integer = place.protocol_data.ws_data.fields_data.ett.at(0);
    return group;
}

// Recorded rather than applied, as the group's item may not exist yet. The valid text is copied
// into the room, so `text` need not outlive the call.
void C_item_batch::append_text(T_tree_ref group, std::string_view text) {
    std::string buffer;
    const std::string_view valid = get_valid_utf8(text, buffer);
    A_room.records.push_back({.kind = E_record_text,
                              .tree = group,
                              .text = keep_text(valid),
                              .text_size = static_cast<std::uint32_t>(valid.size())});
}

// Replaces the length that the group's item was added with; being a record, it takes effect after
// the records made before it.
void C_item_batch::set_length(T_tree_ref group, gint length) {
    A_room.records.push_back({.kind = E_record_length, .tree = group, .length = length});
}

void C_item_batch::flush_records() {
    // The loop's own frame holds nothing with a destructor: it is the one the analyser jumps back to.
    auto apply = [this] {
        // Taken once for the whole loop, so nothing may be appended to the texts while the records
        // are applied.
        const char* texts = A_room.texts.data();
        for (const T_record& record : A_room.records) {
            switch (record.kind) {
                case E_record_value:
                case E_record_group: {
                    const T_prepared_item item{
                        .tree = A_room.trees[record.tree],
                        .tvb = record.tvb,
                        .hf_id = record.hf_id,
                        .call = record.call,
                        .span = {record.start, record.length},
                        .encoding = record.encoding,
                        .integer = record.integer,
                        .number = record.number,
                        .has_text = record.has_text,
                        .text = {texts + record.text, record.text_size},
                        .text_value = texts + record.text_value,
                    };
                    proto_item* P_item = add_typed_item(item);
                    if (record.kind == E_record_group) {
                        A_room.group_items[record.group] = P_item;
                        // When no item came back, the children go to the tree the group would have
                        // been in, and the group's later text and length are skipped.
                        A_room.trees[record.group] =
                            P_item == nullptr
                                ? item.tree
                                : proto_item_add_subtree(P_item, static_cast<gint>(record.integer));
                    }
                    break;
                }
                case E_record_text:
                    if (proto_item* P_item = A_room.group_items[record.tree]; P_item != nullptr) {
                        proto_item_append_text(P_item, "%.*s", static_cast<int>(record.text_size),
                                               texts + record.text);
                    }
                    break;
                case E_record_length:
                    if (proto_item* P_item = A_room.group_items[record.tree]; P_item != nullptr) {
                        proto_item_set_len(P_item, record.length);
                    }
                    break;
            }
        }
    };
    T_analyser_exception_data caught;
    const bool done = try_analyser_call(apply, caught);
    // Cleared whether or not the calls succeeded, so that a later flush cannot add the same items
    // twice. The trees and group items stay, because a group still open may be named by records
    // made after this flush.
    A_room.records.clear();
    A_room.texts.clear();
    if (!done) {
        // Thrown only after the guarded call has returned, so that the C++ exception does not pass
        // through the analyser's own frames.
        throw C_analyser_exception(caught);
    }
}

proto_tree* add_protocol_subtree(const T_morvane_protocol_data& protocol_data, proto_item* P_item) {
    // A null item gives a null tree, for which add_item skips anything without a severity.
    if (P_item == nullptr) {
        return nullptr;
    }
    // Read outside the guarded call, since `at` throws when no subtree id is registered.
    const gint ett = protocol_data.ws_data.fields_data.ett.at(0);
    proto_tree* P_tree = nullptr;
    call_analyser([&] { P_tree = proto_item_add_subtree(P_item, ett); });
    return P_tree;
}

proto_tree* add_protocol_subtree(int proto_idx, proto_item* P_item) {
    return add_protocol_subtree(get_protocol_data(proto_idx), P_item);
}

}  // namespace morvane
