#include "host/C_byte_interpret_velk_builder.h"

#include <epan/expert.h>
#include <epan/proto.h>
#include <epan/wmem_scopes.h>

#include <algorithm>
#include <string>

#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "host/analyser_call.h"
#include "host/sub_dissector_calls.h"
#include "host/valid_utf8.h"

namespace morvane {
namespace {

// Bits before the cursor, from the start of the message's data.
std::int64_t get_bit_position(const T_context& context) {
    return context.frame.get_position();
}

// The name part of the simple name shows as the field's display name: "len[2]" as "Length[2]".
void append_item_name(std::string& text, const T_field_type_name& field, std::string_view simple_name) {
    if (field.str_spec_name.empty() || !simple_name.starts_with(field.name)) {
        text.append(simple_name);
    } else {
        text.append(field.str_spec_name).append(simple_name.substr(field.name.size()));
    }
}

// Our label of a value: its name, then its display string.
void append_value_label(std::string& text, const T_field_type_name& field, std::string_view simple_name,
                        const T_attribute_value& attribute) {
    append_item_name(text, field, simple_name);
    attribute.append_display_string_to(text.append(": "));
}

void assign_value_label(std::string& text, const T_field_type_name& field, std::string_view simple_name,
                        const T_attribute_value& attribute) {
    text.clear();
    append_value_label(text, field, simple_name, attribute);
}

struct T_command_severity {
    std::string_view command;
    int severity;
    int field_idx;
};

constexpr T_command_severity K_command_severities[] = {
    {"chat", PI_CHAT, K_DATA_FIELD_IDX},
    {"note", PI_NOTE, K_DATA_FIELD_IDX},
    {"warning", PI_WARN, K_DATA_FIELD_IDX},
};
// error, fatal and any other word.
constexpr T_command_severity K_error_severity{"", PI_ERROR, K_ERROR_VELK_FIELD_IDX};

// The kind of value the trace names for an item, as the description gave the value, with the promotions
// traced on the way; the item itself is added as its field was registered.
const char* get_traced_value_kind(const T_field_type_name& field, const T_output_value& value,
                                  const std::string& text) {
    const bool is_unsigned = value.final_type.starts_with("u");
    const bool is_wide = value.bit_size > 32;
    const char* kind = nullptr;
    const char* prefix = "PROMOTION";
    switch (value.attribute.get_value().get_type()) {
        case C_value::E_type_integer:
            prefix = "bsew PROMOTION";
            kind = is_unsigned ? (is_wide ? "uint64" : "uint32") : (is_wide ? "int64" : "int32");
            break;
        case C_value::E_type_float:
            kind = value.bit_size == 32 ? "float" : "double";
            break;
        case C_value::E_type_string:
            kind = "string";
            break;
        default:
            break;
    }
    if (field.must_be_float()) {
        prefix = "PROMOTION";
        kind = "double";
    } else if (field.must_be_integer()) {
        prefix = "PROMOTION";
        kind = value.bit_size >= 0 ? "int64" : is_unsigned ? "uint32" : "int32";
    } else if (value.attribute.get_value().get_type() != C_value::E_type_integer) {
        return kind;
    }
    M_TRACE(prefix << " velk add item " << kind << " = " << text);
    return kind;
}

// The item of a value, without a label. A value read from the data ends at the cursor; a computed one
// carries no bytes, and keeps its negative size for the trace unless its field shows an integer.
T_item get_value_item(const T_context& context, const T_field_type_name& field, const T_output_value& value) {
    const std::int64_t read_size = std::max(value.bit_size, 0);
    return {.field_idx = field.field_idx,
            .bit_offset = get_bit_position(context) - read_size,
            .bit_size = value.bit_size < 0 && field.must_be_integer() ? 0 : value.bit_size,
            .is_little_endian = value.is_little_endian,
            .P_value = &value.attribute.get_value()};
}

// Our label of an item of the field up to its display string, where the label of the next item is
// written: what the plan holds when the item is named as its field. The label goes on at the end.
std::string& begin_item_label(C_item_batch& items, const T_item_plan& plan, const T_field_type_name& field,
                              std::string_view simple_name, bool is_value) {
    std::string& label = items.begin_label();
    if (simple_name == field.name) {
        label.append(is_value ? plan.label_prefix : plan.name);
        items.mark_label_valid();
        return label;
    }
    append_item_name(label, field, simple_name);
    if (is_value) {
        label.append(": ");
    }
    return label;
}

void trace_slot(const char* slot, const T_data_names& names) {
    M_TRACE(slot << " data_name=" << names.full << "  data_simple_name=" << names.simple);
}

}  // namespace

C_byte_interpret_velk_builder_base::C_byte_interpret_velk_builder_base(int proto_idx, tvbuff_t* tvb,
                                                                       packet_info* pinfo, proto_tree* tree,
                                                                       proto_tree* root_tree)
    : A_proto_idx(proto_idx),
      A_P_protocol_data(proto_idx < 0 ? nullptr : &get_protocol_data(proto_idx)),
      A_tvb(tvb),
      A_captured_length(tvb_captured_length(tvb)),
      A_pinfo(pinfo),
      A_tree(tree),
      A_root_tree(root_tree) {}

void C_byte_interpret_velk_builder_base::interpret_builder_missing_data(const T_context& context,
                                                                        const T_field_type_name& /*field*/,
                                                                        const T_data_names& /*names*/,
                                                                        std::string_view message) {
    A_has_missed_data = true;
    if (A_P_protocol_data == nullptr) {
        return;
    }
    const std::int64_t position = get_bit_position(context);
    // What was kept goes to the analyser before the error, or before the request for more bytes.
    const T_item_place place = get_place_for_item();
    if (A_complete_msg) {
        const std::string text = "MISSING_DATA: " + std::string(message);
        add_item({place.protocol_data, A_tvb, A_pinfo, A_root_tree, A_captured_length},
                 {.field_idx = K_ERROR_VELK_FIELD_IDX,
                  .bit_offset = position,
                  .bit_size = 0,
                  .text = text,
                  .severity = PI_ERROR});
        return;
    }
    M_TRACE_INFO("missing_data  bit_offset=" << position);
    const std::string& msg_id_field_name = A_P_protocol_data->msg_id_field_name;
    const T_attribute_value* P_msg_id =
        context.data.get_P_attribute_value_of_read_variable(msg_id_field_name);
    if (P_msg_id == nullptr) {
        M_TRACE_WARNING("Did NOT find " << msg_id_field_name << " (MSG_ID_FIELD_NAME) ?");
    } else if (!P_msg_id->get_error().empty()) {
        M_TRACE_FATAL("Did NOT recognize the message");
        add_item(place, {.field_idx = K_ERROR_VELK_FIELD_IDX,
                         .bit_offset = position,
                         .bit_size = 0,
                         .text = "Did NOT recognize the message, perhaps a message segment ?",
                         .severity = PI_ERROR});
        return;
    }
    A_pinfo->desegment_offset = 0;
    A_pinfo->desegment_len = DESEGMENT_ONE_MORE_SEGMENT;
}

T_item_place C_byte_interpret_velk_builder::get_place_for_item() {
    return {*A_P_protocol_data, A_tvb, A_pinfo, A_items.get_tree(A_current_tree), A_captured_length};
}

void C_byte_interpret_velk_builder::add_value_in_error_or_traced(const T_context& context,
                                                                 const T_field_type_name& field,
                                                                 const T_data_names& names,
                                                                 const T_output_value& value) {
    M_TRACE("interpret_builder_value data_name=" << names.full << "  data_simple_name=" << names.simple
                                                 << "  data_value=" << value.attribute.as_display_string()
                                                 << "  final_type=" << value.final_type
                                                 << "  error=" << value.is_error);
    if (A_P_protocol_data == nullptr || field.field_idx < 0) {
        return;
    }
    T_item_place place = get_place_for_item();
    if (!value.is_error && !is_item_wanted(place, field.field_idx)) {
        // The trace tells what is added, whatever is shown: with no tree, the item is traced alone.
        place.tree = nullptr;
    }
    // An error shows what failed, and a traced run labels every item as the trace shows it.
    std::string& text = A_text;
    assign_value_label(text, field, names.simple, value.attribute);
    M_TRACE("velk add item = " << text);
    const char* value_kind = nullptr;
    if (is_tracing()) [[unlikely]] {
        value_kind = get_traced_value_kind(field, value, text);
    }
    T_item item = get_value_item(context, field, value);
    item.text = text;
    item.severity = value.is_error ? PI_ERROR : 0;
    item.value_kind = value_kind;
    add_item(place, item);
}

void C_byte_interpret_velk_builder::interpret_builder_value(const T_context& context,
                                                            const T_field_type_name& field,
                                                            const T_data_names& names,
                                                            const T_output_value& value) {
    if (value.is_error || is_tracing()) [[unlikely]] {
        add_value_in_error_or_traced(context, field, names, value);
        return;
    }
    if (A_P_protocol_data == nullptr || field.field_idx < 0) {
        return;
    }
    const T_item_plan& plan = get_item_plan(*A_P_protocol_data, field);
    if (!is_item_wanted(A_tree, plan.hf_id)) {
        return;
    }
    // A label that nobody sees is not written. An item that the analyser would label as we would gets
    // none of ours either: it is labelled only if something shows it.
    const bool is_labelled =
        is_tree_shown(A_tree) &&
        (!plan.may_be_labelled_by_analyser || names.simple.size() != field.name.size() ||
         !is_value_labelled_by_analyser(*plan.P_hfinfo, value.attribute, plan.label_prefix.size()));
    if (is_labelled) {
        value.attribute.append_display_string_to(begin_item_label(A_items, plan, field, names.simple, true));
    }
    A_items.add_value(A_current_tree, plan, get_place(), get_value_item(context, field, value), is_labelled);
}

C_byte_interpret_velk_builder::T_raw_bytes C_byte_interpret_velk_builder::get_raw_bytes(
    const T_context& context, const T_output_raw_data& raw_data) const {
    if (!raw_data.in_decode_stream) {
        return {A_tvb, A_captured_length, get_bit_position(context) - raw_data.bit_count};
    }
    // Decoded bytes live in a buffer that the next decoding rewrites, while the tree and the
    // sub-dissectors may still point at them: the packet gets a copy of its own.
    const gint size = raw_data.bit_count / 8;
    M_CHECK_LE(size, context.frame.A_P_bytes - context.frame.A_initial_P_bytes);
    const std::uint8_t* P_bytes = context.frame.A_P_bytes - size;
    tvbuff_t* P_tvb = nullptr;
    call_analyser([&] {
        auto* P_copy = static_cast<guint8*>(wmem_memdup(A_pinfo->pool, P_bytes, size));
        P_tvb = tvb_new_child_real_data(A_tvb, P_copy, size, size);
        add_new_data_source(A_pinfo, P_tvb, "Decoded data");
    });
    return {P_tvb, size, 0};
}

void C_byte_interpret_velk_builder::call_subdissector(const T_context& context,
                                                      const T_field_type_name& field,
                                                      const T_raw_bytes& bytes,
                                                      const T_output_raw_data& raw_data) {
    T_morvane_protocol_data& protocol_data = *A_P_protocol_data;
    const C_value* P_values[3] = {};
    const std::string* names[3] = {&protocol_data.subfield_from_1, &protocol_data.subfield_from_2,
                                   &protocol_data.subfield_from_3};
    for (int idx = 0; idx < 3; ++idx) {
        if (!names[idx]->empty()) {
            P_values[idx] = context.data.get_P_value_of_read_variable(*names[idx]);
        }
    }
    dissector_handle_t handle = nullptr;
    if (!field.str_dissector.empty()) {
        handle = find_dissector(field.str_dissector.c_str());
    }
    const bool is_inserted = raw_data.kind == E_raw_data_insproto;
    proto_tree* P_tree = is_inserted ? A_items.get_tree(A_current_tree) : A_root_tree;
    C_col_writable_temporary col_writable(A_pinfo, is_inserted);
    C_pinfo_temporary pinfo_saved(A_pinfo, is_inserted);
    call_subdissector_and_trace(protocol_data, handle, bytes.tvb, static_cast<int>(bytes.bit_offset), A_pinfo,
                                P_tree, raw_data.bit_count, P_values[0], P_values[1], P_values[2]);
    // The columns first, then the packet information; an exception leaves both to the destructors.
    col_writable.restore();
    pinfo_saved.restore();
}

void C_byte_interpret_velk_builder::interpret_builder_raw_data(const T_context& context,
                                                               const T_field_type_name& field,
                                                               const T_data_names& names,
                                                               const T_output_raw_data& raw_data) {
    trace_slot("interpret_builder_raw_data", names);
    const bool is_registered = field.field_idx >= 0;
    const bool is_handed_on = raw_data.kind == E_raw_data_subproto || raw_data.kind == E_raw_data_insproto;
    if (A_P_protocol_data == nullptr || (!is_registered && !is_handed_on)) {
        return;
    }
    if (is_registered && !is_item_wanted(get_place(), field.field_idx)) {
        // A traced run traces the item that nobody sees, without making it or copying decoded bytes.
        if (is_tracing()) [[unlikely]] {
            M_TRACE("velk add item raw data");
            T_item_place place = get_place();
            place.tree = nullptr;
            add_item(place, {.field_idx = field.field_idx, .bit_offset = 0, .bit_size = raw_data.bit_count});
        }
        return;
    }
    proto_tree* P_tree = get_place_for_item().tree;
    const T_raw_bytes bytes = get_raw_bytes(context, raw_data);
    if (is_registered) {
        M_TRACE("velk add item raw data");
        add_item(
            {*A_P_protocol_data, bytes.tvb, A_pinfo, P_tree, bytes.captured_length},
            {.field_idx = field.field_idx, .bit_offset = bytes.bit_offset, .bit_size = raw_data.bit_count});
    } else {
        call_subdissector(context, field, bytes, raw_data);
    }
}

void C_byte_interpret_velk_builder::interpret_builder_group_begin(const T_context& context,
                                                                  const T_field_type_name& field,
                                                                  const T_data_names& names) {
    trace_slot("interpret_builder_group_begin", names);
    const std::int64_t position = get_bit_position(context);
    T_open_group& group =
        A_tree_item_stack.emplace_back(T_open_group{A_current_tree, false, A_current_tree, position});
    static constexpr std::string_view K_types_without_group[] = {"raw", "subproto", "insproto", "string",
                                                                 "string_nl"};
    if (A_P_protocol_data == nullptr || field.field_idx < 0 || field.basic_type_bit_size >= 0 ||
        field.name.empty() ||
        std::ranges::find(K_types_without_group, field.type) != std::end(K_types_without_group)) {
        return;
    }
    group.is_shown_field = true;
    // In a tree nobody sees, the items of the group go where the group's item would have put them. A traced
    // run still traces the item, with no tree to add it to.
    T_item_place place = get_place();
    if (!is_item_wanted(place, field.field_idx)) {
        if (!is_tracing()) [[likely]] {
            return;
        }
        place.tree = nullptr;
    }
    M_TRACE("velk       add item & tree");
    // The size is negative, so the item covers nothing until the group ends.
    const T_item item{
        .field_idx = field.field_idx, .bit_offset = position, .bit_size = field.basic_type_bit_size};
    if (place.tree == nullptr) {
        add_item(place, item);  // traced alone
        return;
    }
    const T_item_plan& plan = get_item_plan(*A_P_protocol_data, field);
    const bool is_labelled = is_tree_shown(A_tree);
    if (is_labelled) {
        begin_item_label(A_items, plan, field, names.simple, false);
    }
    group.group_tree = A_items.begin_group(A_current_tree, plan, place, item, is_labelled);
    group.has_item = true;
    A_current_tree = group.group_tree;
}

void C_byte_interpret_velk_builder::interpret_builder_group_append_text(const T_context& /*context*/,
                                                                        const T_data_names& names,
                                                                        std::string_view text) {
    M_TRACE("interpret_builder_group_append_text data_name=" << names.full << "  data_simple_name="
                                                             << names.simple << "  text=" << text);
    if (A_tree_item_stack.empty() || !A_tree_item_stack.back().has_item) {
        return;
    }
    A_items.append_text(A_tree_item_stack.back().group_tree, text);
}

void C_byte_interpret_velk_builder::interpret_builder_group_end(const T_context& /*context*/,
                                                                const T_field_type_name& /*field*/,
                                                                const T_data_names& names,
                                                                std::int32_t bit_count) {
    M_TRACE("interpret_builder_group_end data_name=" << names.full << "  data_simple_name=" << names.simple
                                                     << "  type_bit_size=" << bit_count);
    if (A_tree_item_stack.empty()) {
        return;
    }
    const T_open_group group = A_tree_item_stack.back();
    A_tree_item_stack.pop_back();
    A_current_tree = group.tree;
    // Whether its item is shown or not: a tree that nobody sees, a filter and a shown tree must find the
    // same values, so a group that does not end on a whole byte fails in all of them.
    if (group.is_shown_field && bit_count % 8 != 0) {
        M_FATAL("struct/... only with an entire byte size");
    }
    if (!group.has_item) {
        return;
    }
    // A group that moved backwards covers nothing; none goes past the captured bytes.
    const std::int64_t start = group.bit_position / 8;
    const auto length = static_cast<gint>(
        std::clamp<std::int64_t>(bit_count / 8, 0, std::max<std::int64_t>(A_captured_length - start, 0)));
    A_items.set_length(group.group_tree, length);
}

void C_byte_interpret_velk_builder::interpret_builder_error(const T_context& context,
                                                            const T_field_type_name& /*field*/,
                                                            const T_data_names& /*names*/,
                                                            std::string_view message) {
    if (A_P_protocol_data == nullptr) {
        return;
    }
    const std::string text = "ERROR: " + std::string(message);
    add_item(get_place_for_item(), {.field_idx = K_ERROR_VELK_FIELD_IDX,
                                    .bit_offset = get_bit_position(context),
                                    .bit_size = 0,
                                    .text = text,
                                    .severity = PI_ERROR});
}

void C_byte_interpret_velk_builder::interpret_builder_cmd_expert(const T_context& context,
                                                                 const T_field_type_name& field,
                                                                 const T_data_names& /*names*/,
                                                                 std::string_view message) {
    if (A_P_protocol_data == nullptr) {
        return;
    }
    const auto P_found = std::ranges::find(K_command_severities, field.type, &T_command_severity::command);
    const T_command_severity& severity =
        P_found == std::end(K_command_severities) ? K_error_severity : *P_found;
    const std::string text = field.type + ": " + std::string(message);
    add_item(get_place_for_item(), {.field_idx = severity.field_idx,
                                    .bit_offset = get_bit_position(context),
                                    .bit_size = 0,
                                    .text = text,
                                    .severity = severity.severity});
}

void C_byte_interpret_velk_builder::interpret_builder_cmd_print(const T_context& context,
                                                                const T_field_type_name& field,
                                                                const T_data_names& /*names*/,
                                                                std::string_view message) {
    if (A_P_protocol_data == nullptr) {
        return;
    }
    const std::string text =
        field.type == "print" ? std::string(message) : field.type + ": " + std::string(message);
    add_item(get_place_for_item(), {.field_idx = K_DATA_FIELD_IDX,
                                    .bit_offset = get_bit_position(context),
                                    .bit_size = 0,
                                    .text = text});
}

}  // namespace morvane
