#include "host/dissect_message.h"

#include <epan/column-utils.h>
#include <glib.h>

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/byte_interpret_common_fatal.h"
#include "common/get_string.h"
#include "common/null_stream.h"
#include "common/trace.h"
#include "host/C_byte_interpret_velk_builder.h"
#include "host/analyser_call.h"
#include "host/dissect_message_states.h"
#include "host/dissect_packet.h"
#include "host/failure_popup.h"
#include "host/pinfo_variables.h"
#include "host/statistics_trees.h"
#include "host/valid_utf8.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/byte_interpret.h"
#include "language/byte_interpret_compute_expression.h"

namespace morvane {
namespace {

// What a protocol interprets for every message is parsed once, for the life of the process.
struct T_kept_texts {
    T_kept_expression total_length;
    std::string header_text;
    C_kept_parse<T_fields> header;
    std::map<std::string, std::pair<std::string, C_kept_parse<T_fields>>, std::less<>>
        bodies;  // by main type
};

std::array<T_kept_texts, K_nb_of_protocol_slots> S_kept_texts;

T_kept_texts& get_kept_texts(const T_morvane_protocol_data& protocol_data) {
    T_kept_texts& kept = S_kept_texts.at(protocol_data.proto_idx);
    if (kept.header_text.empty()) {
        kept.header_text = protocol_data.msg_header_type + " \"\" ;";
    }
    return kept;
}

// Far below what any count of output commands can make up.
constexpr int K_no_output = std::numeric_limits<std::int32_t>::min() / 2;

// What one message reads and writes, for the steps below.
struct T_message {
    T_morvane_protocol_data& protocol_data;
    tvbuff_t* tvb;
    const guint8* P_bytes;
    int length;
    packet_info* pinfo;
    proto_tree* tree;
    std::ostream& os;
    bool& is_cut;  // the message ran into the end of what the capture kept
};

// The capture kept less than the packet had.
bool is_packet_cut(const T_message& message) {
    return tvb_captured_length(message.tvb) < tvb_reported_length(message.tvb);
}

std::string to_utf8(const std::string& text) {
    std::string buffer;
    return std::string(get_valid_utf8(text, buffer));
}

bool interpret_text(T_message& message, T_interpret_data& data, const std::string& text, std::size_t& size) {
    return interpret_bytes_from_text(message.protocol_data.type_definitions, message.P_bytes, size, text,
                                     message.os, message.os, data);
}

bool interpret_kept_text(T_message& message, T_interpret_data& data, const std::string& text,
                         const C_kept_parse<T_fields>& kept, std::size_t& size) {
    return interpret_bytes_kept(message.protocol_data.type_definitions, message.P_bytes, size, text, kept,
                                message.os, message.os, data);
}

// The body as a field of the main type, with an empty name.
bool interpret_body(T_message& message, T_interpret_data& data, const std::string& main_type,
                    std::size_t& size) {
    auto& bodies = get_kept_texts(message.protocol_data).bodies;
    auto found = bodies.find(main_type);
    if (found == bodies.end()) {
        found = bodies.emplace(main_type, std::pair{main_type + " \"\" ;", C_kept_parse<T_fields>()}).first;
    }
    return interpret_kept_text(message, data, found->second.first, found->second.second, size);
}

std::int64_t compute_total_length(T_message& message, T_interpret_data& data) {
    T_morvane_protocol_data& protocol_data = message.protocol_data;
    const C_value total =
        compute_expression_no_io(protocol_data.type_definitions, data, protocol_data.msg_total_length,
                                 get_kept_texts(protocol_data).total_length);
    const std::int64_t total_length = total.get_int();
    if (total_length < 0) {
        M_FATAL("MSG_TOTAL_LENGTH " << protocol_data.msg_total_length << " gives " << total_length
                                    << ", a negative length.");
    }
    return total_length;
}

void ask_for_more(packet_info* pinfo, std::int64_t total_length, int length) {
    pinfo->desegment_offset = 0;
    pinfo->desegment_len = static_cast<guint32>(std::min<std::int64_t>(total_length - length, G_MAXINT32));
}

// "[title]" after the texts before it.
void set_packet_id(const T_message& message, std::string_view title) {
    std::string packet_id;
    packet_id.reserve(title.size() + 2);
    packet_id.append(1, '[').append(title).push_back(']');
    M_TRACE_ENTER("cpp_dissect_morvane_set_packet_id_str", packet_id);
    make_valid_utf8(packet_id);
    // The first text of a packet without ports has no blank before it.
    col_append_sep_str(message.pinfo->cinfo, COL_INFO, " ", packet_id.c_str());
}

// A port variable that is missing leaves its port as it was.
void set_ports_from_msg(const T_morvane_protocol_data& protocol_data, packet_info* pinfo,
                        T_interpret_data& data) {
    if (protocol_data.subfield_from_1.empty() || protocol_data.subfield_from_2.empty()) {
        return;
    }
    for (const T_parent_subfield& parent : protocol_data.parent_subfields) {
        if (parent.name != "ip.proto" || parent.int_values.empty() ||
            (parent.int_values.front() != 6 && parent.int_values.front() != 17)) {
            continue;
        }
        pinfo->ptype = parent.int_values.front() == 6 ? PT_TCP : PT_UDP;
        std::int64_t port = 0;
        if (data.get_integer_value_of_read_variable(protocol_data.subfield_from_1, port)) {
            pinfo->srcport = static_cast<guint32>(port);
        }
        if (data.get_integer_value_of_read_variable(protocol_data.subfield_from_2, port)) {
            pinfo->destport = static_cast<guint32>(port);
        }
        return;
    }
}

std::string choose_main_type(const T_morvane_protocol_data& protocol_data, const packet_info* pinfo) {
    if (!protocol_data.msg_main_type.empty()) {
        return protocol_data.msg_main_type;
    }
    for (const T_parent_subfield& parent : protocol_data.parent_subfields) {
        for (const std::int32_t value : parent.int_values) {
            if (static_cast<guint32>(value) == pinfo->srcport) {
                return protocol_data.msg_from_main_type;
            }
            if (static_cast<guint32>(value) == pinfo->destport) {
                return protocol_data.msg_to_main_type;
            }
        }
    }
    show_failure_message(
        "Morvane dissector is NOT able to choose between MSG_FROM_MAIN_TYPE and MSG_TO_MAIN_TYPE.\n"
        "This could happen if you have choose Decode as for a packet with source and dest ports not into "
        "PARENT_SUBFIELD_VALUES.\n\nMSG_FROM_MAIN_TYPE has been taken.\n");
    return protocol_data.msg_from_main_type;
}

proto_item* add_protocol_item(const T_message& message, const std::string& summary) {
    proto_item* P_item = nullptr;
    const std::string text = to_utf8(message.protocol_data.proto_name + ", " + summary);
    call_analyser([&] {
        P_item = proto_tree_add_protocol_format(message.tree, message.protocol_data.ws_data.proto_id,
                                                message.tvb, 0, -1, "%s", text.c_str());
    });
    return P_item;
}

// The summary followed by each subsidiary field's name and value.
std::string add_subsidiary_fields(const T_morvane_protocol_data& protocol_data, T_interpret_data& data,
                                  std::string summary) {
    for (const std::string& name : protocol_data.msg_summary_subsidiary_field_names) {
        const std::string text = data.get_str_of_read_variable(name);
        M_TRACE("MSG_SUMMARY_SUBSIDIARY_FIELD_NAME = " << text);
        summary.append(name).append(": ").append(text).append("  ");
    }
    return summary;
}

// What a message whose body was read leaves: its kept state, its statistics, and the errors of the bytes
// it did not read; the bytes after its total length start the next message.
void end_read_message(T_message& message, T_message_states& states, std::int64_t unread,
                      std::int64_t trailing) {
    T_morvane_protocol_data& protocol_data = message.protocol_data;
    T_interpret_data& data = *states.RCP_state;
    packet_info* pinfo = message.pinfo;
    keep_message_state(protocol_data, states, pinfo->num);
    protocol_data.ws_data.tap_data.RCP_last_msg_interpret_data = states.RCP_state;
    queue_message_to_tap(protocol_data, pinfo, states.RCP_state);
    if (unread > 0 && (protocol_data.packet_contains_only_1_msg || !protocol_data.msg_total_length.empty())) {
        std::size_t unread_size = static_cast<std::size_t>(unread);
        interpret_text(message, data, "error  \"" + get_string(unread) + " bytes NOT read into message\" ;",
                       unread_size);
    }
    if (trailing != 0) {
        if (protocol_data.packet_contains_only_1_msg) {
            std::size_t trailing_size = static_cast<std::size_t>(trailing);
            interpret_text(message, data,
                           "error  \"" + get_string(trailing) + " bytes NOT read into packet\" ;",
                           trailing_size);
        }
        pinfo->desegment_offset = static_cast<int>(message.length - trailing);
        pinfo->desegment_len = 0;
    }
    if (!protocol_data.ws_data.tap_data.is_stats_tree_active()) {
        data.msg_is_ended();
    }
}

// Without a tree the body shows nothing, unless something else needs it: global data, a statistics tree,
// another dissector that the body may call, or the cut of a packet, since only the body tells whether a
// message was cut.
bool is_full_pass_needed(const T_message& message) {
    const T_morvane_protocol_data& protocol_data = message.protocol_data;
    return !protocol_data.global_data_type.empty() || message.tree != nullptr ||
           protocol_data.can_call_sub_dissector || is_packet_cut(message) ||
           protocol_data.ws_data.tap_data.is_stats_tree_active();
}

// The length of the message from its header alone, when the header can tell it: 0 asks for more data.
std::optional<int> get_length_from_header(T_message& message, T_interpret_data& data) {
    const T_morvane_protocol_data& protocol_data = message.protocol_data;
    if (protocol_data.packet_contains_only_complete_msg && protocol_data.packet_contains_only_1_msg) {
        return message.length;
    }
    if (protocol_data.msg_total_length.empty()) {
        return std::nullopt;
    }
    const std::int64_t total_length = compute_total_length(message, data);
    if (message.length < total_length) {
        ask_for_more(message.pinfo, total_length, message.length);
        return 0;
    }
    message.pinfo->desegment_len = 0;
    return static_cast<int>(total_length);
}

// The message after its header: summary, protocol item, body into the tree, what is kept of it.
int dissect_full_pass(T_message& message, T_message_states& states, const std::string& msg_id,
                      std::string summary) {
    T_morvane_protocol_data& protocol_data = message.protocol_data;
    T_interpret_data& data = *states.RCP_state;
    packet_info* pinfo = message.pinfo;
    proto_item* P_protocol_item =
        add_protocol_item(message, add_subsidiary_fields(protocol_data, data, std::move(summary)));
    proto_tree* P_subtree = add_protocol_subtree(protocol_data, P_protocol_item);
    C_byte_interpret_velk_builder builder(protocol_data.proto_idx, message.tvb, pinfo, P_subtree,
                                          message.tree);
    C_byte_interpret_builder_temporary builder_temporary(&builder);

    if (msg_id.empty()) {
        M_TRACE_FATAL(protocol_data.msg_id_field_name << " (MSG_ID_FIELD_NAME) NOT found");
        std::size_t size = static_cast<std::size_t>(message.length);
        interpret_text(message, data,
                       "fatal  \"value of " + protocol_data.msg_id_field_name +
                           " (MSG_ID_FIELD_NAME) NOT found into " + protocol_data.msg_header_type +
                           " (MSG_HEADER_TYPE)\" ;",
                       size);
    }

    std::size_t size = static_cast<std::size_t>(message.length);
    std::int64_t trailing = 0;
    const bool has_total_length = !protocol_data.msg_total_length.empty();
    if (has_total_length) {
        const std::int64_t total_length = compute_total_length(message, data);
        if (message.length < total_length) {
            ask_for_more(pinfo, total_length, message.length);
            return 0;
        }
        size = static_cast<std::size_t>(total_length);
        trailing = message.length - total_length;
        builder.set_complete_msg(true);
    }
    if (protocol_data.packet_contains_only_complete_msg) {
        builder.set_complete_msg(true);
    }
    if (states.RCP_globals_source) {
        data.copy_global_values(*states.RCP_globals_source);
    }

    const std::string main_type = choose_main_type(protocol_data, pinfo);
    bool is_body_read = false;
    try {
        is_body_read = interpret_body(message, data, main_type, size);
    } catch (const C_analyser_exception&) {
        throw;
    } catch (...) {
        // What was added before a failure of ours stays in the tree.
        builder.flush_items();
        throw;
    }
    builder.flush_items();
    // A message of a total length ends within the bytes kept, whatever its body reads.
    message.is_cut = is_packet_cut(message) && !has_total_length && builder.has_missed_data();
    const std::int64_t unread = static_cast<std::int64_t>(size);
    const std::int64_t item_length = message.length - unread - trailing;
    call_analyser([&] { proto_item_set_len(P_protocol_item, static_cast<gint>(item_length)); });

    if (is_body_read) {
        end_read_message(message, states, unread, trailing);
    }
    // With a total length the next message starts after it, whatever the body made of this one.
    return static_cast<int>(has_total_length ? message.length - trailing : item_length);
}

}  // namespace

int cpp_dissect_morvane(T_morvane_protocol_data& protocol_data, tvbuff_t* tvb, const guint8* P_bytes,
                        int length, packet_info* pinfo, proto_tree* tree, int msg_idx, bool& is_cut) {
    M_TRACE_ENTER("cpp_dissect_morvane", protocol_data.proto_abbrev
                                             << " (" << pinfo->num << "/" << msg_idx << ", " << tvb << ", "
                                             << static_cast<const void*>(P_bytes) << ", " << length << ", "
                                             << pinfo << ", " << tree << ")");
    M_TRACE("proto_idx = " << protocol_data.proto_idx);
    is_cut = false;
    T_message message{protocol_data, tvb, P_bytes, length, pinfo, tree, get_trace_or_null_stream(), is_cut};

    // Only global data orders the messages of a frame by their number.
    const bool has_global_data = !protocol_data.global_data_type.empty();
    T_message_states states = get_message_states(
        protocol_data, pinfo->num, has_global_data ? get_message_number(protocol_data, pinfo) : 0);
    // Ends after the message stops being in progress, which holds the state too.
    const C_spare_state_temporary spare_state(protocol_data, states.RCP_state);
    T_interpret_data& data = *states.RCP_state;
    const C_message_in_progress_temporary in_progress(protocol_data, pinfo->num, states.msg_number,
                                                      states.RCP_state);
    if (protocol_data.manage_wireshark_pinfo) {
        set_pinfo_variables(protocol_data, pinfo, data);
    }
    if (has_global_data) {
        data.set_this_msg();
    }
    C_byte_interpret_builder_temporary no_builder(nullptr);

    const std::string& msg_id_field_name = protocol_data.msg_id_field_name;
    std::string msg_id;
    {
        C_byte_interpret_velk_builder_base header_builder(protocol_data.proto_idx, tvb, pinfo, tree, tree);
        C_byte_interpret_builder_temporary header_builder_temporary(&header_builder);
        header_builder.set_complete_msg(protocol_data.packet_contains_only_complete_msg);
        // The header pass shows nothing but missing data, so its values need no text; a traced run still
        // writes them. The output command's own changes outlast the pass as usual.
        const C_output_level_temporary quiet_header(data, is_tracing() ? 0 : K_no_output);
        std::size_t size = static_cast<std::size_t>(length);
        const T_kept_texts& kept = get_kept_texts(protocol_data);
        if (!interpret_kept_text(message, data, kept.header_text, kept.header, size)) {
            is_cut = is_packet_cut(message) && header_builder.has_missed_data();
            M_TRACE_WARNING("Error during interpret_bytes for the header, could be not enough data");
            return 0;
        }
        const T_attribute_value* P_msg_id = data.get_P_attribute_value_of_read_variable(msg_id_field_name);
        if (P_msg_id == nullptr) {
            M_TRACE_FATAL("Did NOT find " << msg_id_field_name << " (MSG_ID_FIELD_NAME)");
            return 0;
        }
        // Found once. A second lookup writes a trace line for "this_msg", so a traced run still makes it.
        msg_id =
            is_tracing() ? data.get_str_of_read_variable(msg_id_field_name) : P_msg_id->as_display_string();
        M_TRACE("MSG_ID_FIELD_NAME = " << msg_id);

        if (protocol_data.msg_title.empty()) {
            set_packet_id(message, msg_id);
        } else {
            const std::string title = data.get_str_of_read_variable(protocol_data.msg_title);
            M_TRACE("MSG_TITLE = " << title);
            set_packet_id(message, title);
        }
        set_ports_from_msg(protocol_data, pinfo, data);

        if (!is_full_pass_needed(message)) {
            if (const std::optional<int> header_length = get_length_from_header(message, data)) {
                return *header_length;
            }
        }
    }
    return dissect_full_pass(message, states, msg_id, msg_id_field_name + ": " + msg_id + "  ");
}

}  // namespace morvane
