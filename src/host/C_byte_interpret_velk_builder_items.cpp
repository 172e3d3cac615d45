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

struct T_byte_span {
    gint start = 0;
    gint length = 0;
};

T_byte_span get_byte_span(std::int64_t captured, std::int64_t bit_offset, std::int64_t bit_size) {
    T_byte_span span;
    if (bit_offset < 0) {
        return span;
    }
    span.start = static_cast<gint>(std::min(bit_offset / 8, captured));
    if (bit_size > 0) {
        const std::int64_t end = std::min((bit_offset + bit_size + 7) / 8, captured);
        span.length = static_cast<gint>(end - span.start);
    }
    return span;
}

std::int64_t get_integer(const C_value* P_value) {
    if (P_value == nullptr) {
        return 0;
    }
    if (P_value->get_type() == C_value::E_type_integer) {
        return P_value->get_int();
    }
    if (P_value->get_type() == C_value::E_type_float) {
        const double number = P_value->get_flt();
        if (std::isnan(number)) {
            return 0;
        }
        constexpr double K_limit = 9.2e18;
        return static_cast<std::int64_t>(std::clamp(number, -K_limit, K_limit));
    }
    return 0;
}

double get_float(const C_value* P_value) {
    if (P_value != nullptr && P_value->get_type() == C_value::E_type_float) {
        return P_value->get_flt();
    }
    return static_cast<double>(get_integer(P_value));
}

// A string field whose transform made a number shows that number as its value.
std::string get_text_value(const C_value* P_value) {
    if (P_value == nullptr) {
        return {};
    }
    std::string text =
        P_value->get_type() == C_value::E_type_string ? P_value->get_str() : P_value->as_string();
    std::string buffer;
    const std::string_view valid = get_valid_utf8(text, buffer);
    return valid.data() == text.data() ? text : std::string(valid);
}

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
        default:
            return false;
    }
}

// What the analyser's calls need, ready before they run: nothing in them may throw in the C++ way.
struct T_prepared_item {
    proto_tree* tree;
    tvbuff_t* tvb;
    int hf_id;
    ftenum type;
    T_byte_span span;
    guint encoding;
    const C_value* P_value;
    bool has_text;
    std::string_view text;
    std::string text_value;  // of a string field
};

// The label that the analyser's "%s" formats would write, without their printf, where most of the time
// of an item in a shown tree went. Not for the tree given back in place of an item nobody asked for, nor
// for a hidden item. A text too long for a label goes through the analyser, which marks it truncated.
void set_label(proto_tree* tree, proto_item* P_item, std::string_view text) {
    if (P_item == nullptr || P_item == tree || proto_item_is_hidden(P_item)) {
        return;
    }
    field_info* P_field_info = PITEM_FINFO(P_item);
    if (P_field_info == nullptr || text.size() >= ITEM_LABEL_LENGTH) {
        proto_item_set_text(P_item, "%.*s", static_cast<int>(text.size()), text.data());
        return;
    }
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
    switch (item.type) {
        case FT_CHAR:
        case FT_UINT8:
        case FT_UINT16:
        case FT_UINT24:
        case FT_UINT32:
        case FT_FRAMENUM:
            P_item = proto_tree_add_uint(item.tree, item.hf_id, item.tvb, start, length,
                                         static_cast<guint32>(get_integer(item.P_value)));
            break;
        case FT_INT8:
        case FT_INT16:
        case FT_INT24:
        case FT_INT32:
            P_item = proto_tree_add_int(item.tree, item.hf_id, item.tvb, start, length,
                                        static_cast<gint32>(get_integer(item.P_value)));
            break;
        case FT_UINT40:
        case FT_UINT48:
        case FT_UINT56:
        case FT_UINT64:
            P_item = proto_tree_add_uint64(item.tree, item.hf_id, item.tvb, start, length,
                                           static_cast<guint64>(get_integer(item.P_value)));
            break;
        case FT_INT40:
        case FT_INT48:
        case FT_INT56:
        case FT_INT64:
            P_item = proto_tree_add_int64(item.tree, item.hf_id, item.tvb, start, length,
                                          get_integer(item.P_value));
            break;
        case FT_FLOAT:
            P_item = proto_tree_add_float(item.tree, item.hf_id, item.tvb, start, length,
                                          static_cast<float>(get_float(item.P_value)));
            break;
        case FT_DOUBLE:
            P_item = proto_tree_add_double(item.tree, item.hf_id, item.tvb, start, length,
                                           get_float(item.P_value));
            break;
        case FT_STRING:
        case FT_STRINGZ:
            P_item = proto_tree_add_string(item.tree, item.hf_id, item.tvb, start, length,
                                           item.text_value.c_str());
            break;
        default:
            P_item = proto_tree_add_item(item.tree, item.hf_id, item.tvb, start, length, item.encoding);
            if (item.has_text && P_item != nullptr && PTREE_DATA(P_item)->visible) {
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
    const bool has_value = item.value_kind != nullptr && item.P_value != nullptr;
    M_TRACE("cpp_dissect_morvane_add_item"
            << (has_value ? "_" : "") << (has_value ? item.value_kind : "")
            << " proto_idx=" << place.protocol_data.proto_idx << "  field_idx=" << item.field_idx
            << "  field_bit_size=" << item.bit_size << (has_value ? "  value=" : "")
            << (has_value ? get_traced_value(item.value_kind, *item.P_value) : std::string()));
}

// A text that is not valid UTF-8 is mended into `text_buffer`.
T_prepared_item prepare_item(const T_item_place& place, const T_field_registration& registration,
                             const T_item& item, std::string& text_buffer) {
    const ftenum type = registration.hfinfo.type;
    const bool is_text_field = type == FT_STRING || type == FT_STRINGZ;
    return {
        .tree = place.tree,
        .tvb = place.tvb,
        .hf_id = registration.hf_id,
        .type = type,
        .span = get_byte_span(place.captured_length, item.bit_offset, item.bit_size),
        .encoding = type == FT_BYTES        ? ENC_NA
                    : item.is_little_endian ? ENC_LITTLE_ENDIAN
                                            : ENC_BIG_ENDIAN,
        .P_value = item.P_value,
        .has_text = item.text.has_value(),
        .text = item.text ? get_valid_utf8(*item.text, text_buffer) : std::string_view(),
        .text_value = is_text_field ? get_text_value(item.P_value) : std::string(),
    };
}

T_item_and_subtree add_item_and_subtree(const T_item_place& place, const T_item& item, bool with_subtree) {
    T_protocol_ws_data& ws_data = place.protocol_data.ws_data;
    const T_fields_data& fields_data = ws_data.fields_data;
    if (is_tracing()) [[unlikely]] {
        trace_add_item(place, item);
    }
    if (place.tree == nullptr && item.severity == 0) {
        return {};
    }

    std::string text_buffer;
    const T_prepared_item prepared =
        prepare_item(place, get_field_registration(place, item.field_idx), item, text_buffer);
    expert_field* P_expert_field = get_expert_field(ws_data.expert_data, item.severity);
    const bool must_flag_error = item.severity > PI_WARN && item.field_idx != K_ERROR_VELK_FIELD_IDX;
    const int error_hf_id = fields_data.hf_ids[K_ERROR_VELK_FIELD_IDX];
    const gint ett = with_subtree ? fields_data.ett.at(0) : -1;

    T_item_and_subtree added;
    call_analyser([&] {
        added.P_item = add_typed_item(prepared);
        if (item.severity > 0) {
            expert_add_info_format(place.pinfo, added.P_item, P_expert_field, "%.*s",
                                   static_cast<int>(prepared.text.size()), prepared.text.data());
        }
        if (must_flag_error) {
            proto_item* P_error_item = proto_tree_add_item(place.tree, error_hf_id, place.tvb,
                                                           prepared.span.start, prepared.span.length, ENC_NA);
            proto_item_set_hidden(P_error_item);
        }
        if (with_subtree && added.P_item != nullptr) {
            added.P_subtree = proto_item_add_subtree(added.P_item, ett);
        }
    });
    return added;
}

}  // namespace

bool is_labelled_by_analyser(const T_field_registration& registration, std::string_view name,
                             const T_attribute_value& attribute) {
    const C_value& value = attribute.get_value();
    const header_field_info& hfinfo = registration.hfinfo;
    // The analyser writes "name: " and the number in decimal, or "name: symbol (number)" for a field with
    // a value table, where the symbol is the first of the number's in the table.
    constexpr std::size_t K_longest_name = ITEM_LABEL_LENGTH / 2;
    if (value.get_type() != C_value::E_type_integer || hfinfo.display != BASE_DEC || hfinfo.bitmask != 0 ||
        hfinfo.name == nullptr || name.size() >= K_longest_name || name != hfinfo.name) {
        return false;
    }
    if (hfinfo.strings == nullptr) {
        return attribute.is_shown_alone() && value.is_plain_integer_text() &&
               holds_number_as_shown(hfinfo.type, value.as_int(), value.is_shown_unsigned());
    }
    const char* P_symbol = try_val_to_str(static_cast<guint32>(value.as_int()),
                                          static_cast<const value_string*>(hfinfo.strings));
    return P_symbol != nullptr && attribute.is_shown_as_symbol(P_symbol) &&
           holds_number_as_shown(hfinfo.type, value.as_int(), false);
}

bool is_item_wanted(const T_item_place& place, int field_idx) {
    return is_item_wanted(place, get_field_registration(place, field_idx));
}

proto_item* add_value_item(const T_item_place& place, const T_field_registration& registration,
                           const T_item& item) {
    std::string text_buffer;
    const T_prepared_item prepared = prepare_item(place, registration, item, text_buffer);
    proto_item* P_item = nullptr;
    call_analyser([&] { P_item = add_typed_item(prepared); });
    return P_item;
}

proto_item* add_item(const T_item_place& place, const T_item& item) {
    return add_item_and_subtree(place, item, false).P_item;
}

T_item_and_subtree add_item_with_subtree(const T_item_place& place, const T_item& item) {
    return add_item_and_subtree(place, item, true);
}

proto_tree* add_protocol_subtree(const T_morvane_protocol_data& protocol_data, proto_item* P_item) {
    if (P_item == nullptr) {
        return nullptr;
    }
    const gint ett = protocol_data.ws_data.fields_data.ett.at(0);
    proto_tree* P_tree = nullptr;
    call_analyser([&] { P_tree = proto_item_add_subtree(P_item, ett); });
    return P_tree;
}

proto_tree* add_protocol_subtree(int proto_idx, proto_item* P_item) {
    return add_protocol_subtree(get_protocol_data(proto_idx), P_item);
}

}  // namespace morvane
