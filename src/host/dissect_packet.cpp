/*
 * Takes a packet from the analyser and cuts it into messages, handing each to cpp_dissect_morvane
 * and moving on by the count it returns. The analyser enters through a pair of functions generated
 * for each protocol slot, which new_protocol_data stores in the protocol's entry, so that must run
 * before those pointers are used. Both entries end in the loop of dissect_morvane_proto, the
 * heuristic one after an optional test written in the protocol's own language. Messages and loop
 * communicate through the returned count, is_cut and pinfo's desegment fields. Failures of the
 * interpreter stop here as a zero result, while the analyser's exceptions are carried through C++
 * as C_analyser_exception and raised again at the very edge.
 */
#include "host/dissect_packet.h"

#include <array>
#include <exception>
#include <sstream>
#include <string>
#include <utility>

#include "common/C_byte_interpret_exception.h"
#include "common/bounds.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/get_string.h"
#include "common/trace.h"
#include "frame/T_frame_data.h"
#include "host/analyser_call.h"
#include "host/dissect_message.h"
#include "host/info_column.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "language/byte_interpret_compute_expression.h"

namespace morvane {
namespace {

// The analyser reads this desegment_len as a request for one more segment when the missing amount
// is not known.
constexpr guint32 K_desegment_one_more_segment = 0x0fffffff;

// P_bytes and length describe the captured bytes of tvb itself, so positions inside a message
// count from its own start, not from the packet's.
struct T_message_bytes {
    tvbuff_t* tvb;
    const std::uint8_t* P_bytes;
    int length;
};

// The message that starts at `offset`: what was captured of it, up to the end of the packet. The first
// is the packet's own tvb, which a subset from its start would only repeat.
T_message_bytes get_message_bytes(tvbuff_t* tvb, int offset) {
    T_message_bytes message{};
    call_analyser([&] {
        message.tvb = offset == 0 ? tvb : tvb_new_subset_remaining(tvb, offset);
        // The captured length, not the reported one: tvb_get_ptr would throw if asked for bytes
        // the capture did not keep.
        message.length = static_cast<int>(tvb_captured_length(message.tvb));
        message.P_bytes = tvb_get_ptr(message.tvb, 0, message.length);
    });
    return message;
}

// Whatever a message throws ends with it, but the analyser's own exceptions, which go back to it.
int dissect_message_guarded(T_morvane_protocol_data& protocol_data, const T_message_bytes& message,
                            packet_info* pinfo, proto_tree* tree, int msg_idx, bool& is_cut) {
    try {
        return cpp_dissect_morvane(protocol_data, message.tvb, message.P_bytes, message.length, pinfo, tree,
                                   msg_idx, is_cut);
    } catch (const C_analyser_exception&) {
        throw;
    } catch (const std::exception& exception) {
        M_TRACE_FATAL("Unexpected exception " << exception.what());
    } catch (...) {
        M_TRACE_FATAL("Unexpected unknow exception.");
    }
    // A count of 0 makes the loop of dissect_morvane_proto stop at this message; the bytes of the
    // messages before it still count.
    return 0;
}

int dissect_one_message(T_morvane_protocol_data& protocol_data, const T_message_bytes& message,
                        packet_info* pinfo, proto_tree* tree, int msg_idx, bool& is_cut) {
    const std::string& abbrev = protocol_data.proto_abbrev;
    M_TRACE_ENTER("dissect_morvane_proto", abbrev << " (" << pinfo->num << "/" << msg_idx << ", "
                                                  << message.tvb << ", " << pinfo << ", " << tree << ")");
    // A msg_header_length of 0 turns this early test off. With 8 and only 5 bytes left, the
    // message is not tried at all: one more segment is asked for, from the start of this message.
    if (protocol_data.msg_header_length > 0 && message.length < protocol_data.msg_header_length) {
        M_TRACE("Not enougth data (" << message.length << ") to read the header. Wait for the next segment.");
        pinfo->desegment_offset = 0;
        pinfo->desegment_len = K_desegment_one_more_segment;
        return 0;
    }
    M_TRACE("velk_debug dissect+ " << abbrev << " (" << pinfo->num << "/" << msg_idx << ") ");
    const int result = dissect_message_guarded(protocol_data, message, pinfo, tree, msg_idx, is_cut);
    M_TRACE("velk_debug dissect- " << abbrev << " (" << pinfo->num << "/" << msg_idx << ") ");
    return result;
}

// Evaluates the protocol's heuristic function on the captured bytes, with fresh interpretation
// data and a stream that is thrown away, so no message state is touched. An empty packet, or an
// evaluation that throws anything but an analyser exception, counts as not taken.
bool take_by_heuristic_function(T_morvane_protocol_data& protocol_data, tvbuff_t* tvb) {
    try {
        const std::uint8_t* P_bytes = nullptr;
        int length = 0;
        call_analyser([&] {
            length = static_cast<int>(tvb_captured_length(tvb));
            P_bytes = length > 0 ? tvb_get_ptr(tvb, 0, length) : nullptr;
        });
        if (P_bytes == nullptr || length <= 0) {
            return false;
        }
        T_frame_data frame({P_bytes, static_cast<std::size_t>(length)});
        T_interpret_data data;
        T_decode_stream_frame decode_stream_frame;
        C_decode_stream_frame_temporary decode_stream_frame_temporary(data, &decode_stream_frame);
        std::ostringstream os;
        T_context context{protocol_data.type_definitions, frame, data, os, os};
        // The test shows nothing, and its fields are not those of a protocol that carries this one.
        const C_byte_interpret_builder_temporary no_builder(nullptr);
        // The configured name becomes a call without arguments: "is_mine" is evaluated as "is_mine
        // ()".
        return compute_expression(context, protocol_data.heuristic_function + " ()", {}).get_bool();
    } catch (const C_analyser_exception&) {
        throw;
    } catch (const std::exception& exception) {
        M_TRACE_FATAL("Unexpected exception " << exception.what());
    } catch (...) {
        M_TRACE_FATAL("Unexpected unknow exception.");
    }
    return false;
}

// Nothing of C++ crosses back into the analyser, which throws again what it threw to us.
template <class T_call>
int run_entry(const char* name, int proto_idx, T_analyser_exception_data& pending,
              const T_call& call) noexcept {
    try {
        M_TRACE(name << " " << proto_idx);
        return call();
    } catch (const C_analyser_exception& exception) {
        // Copied out to the caller's variable, since the exception object ends with this handler.
        pending = exception.data();
    } catch (...) {
    }
    return 0;
}

// The analyser's callback receives no protocol index, so each slot has its own instance with the
// index built in as K_slot.
template <int K_slot>
int slot_dissect(tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree, void*) {
    T_analyser_exception_data pending;
    const int result = run_entry("dissect_morvane_proto", K_slot, pending,
                                 [&] { return dissect_morvane_proto(K_slot, tvb, pinfo, tree); });
    // Raised again only once run_entry has returned, when its handler is finished and the C++
    // exception is gone.
    if (pending.is_pending()) {
        rethrow_to_analyser(pending);
    }
    return result;
}

template <int K_slot>
gboolean slot_heuristic(tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree, void*) {
    T_analyser_exception_data pending;
    const int result = run_entry("heuristic_morvane_proto", K_slot, pending,
                                 [&] { return heuristic_morvane_proto(K_slot, tvb, pinfo, tree); });
    if (pending.is_pending()) {
        rethrow_to_analyser(pending);
    }
    return result != 0;
}

// Expands to one pair per index: for two slots, {slot_dissect<0>, slot_heuristic<0>} then
// {slot_dissect<1>, slot_heuristic<1>}. The position in the array must equal K_slot, as
// new_protocol_data looks pairs up by proto_idx.
template <std::size_t... K_slots>
constexpr std::array<std::pair<dissector_t, heur_dissector_t>, sizeof...(K_slots)> make_slots(
    std::index_sequence<K_slots...>) {
    return {{{slot_dissect<K_slots>, slot_heuristic<K_slots>}...}};
}

constexpr auto K_slots = make_slots(std::make_index_sequence<K_nb_of_protocol_slots>());

}  // namespace

// Prepares the entry in place: only the index and the two callbacks are written, other settings
// stay as they were. An index from K_nb_of_protocol_slots up gets no callbacks here, which is what
// the last check looks for.
T_morvane_protocol_data& new_protocol_data(std::int32_t proto_idx) {
    M_CHECK_LT(proto_idx, static_cast<long>(S_protocol_data.size()));
    T_morvane_protocol_data& protocol_data = S_protocol_data[proto_idx];
    protocol_data.proto_idx = proto_idx;
    if (proto_idx >= 0 && proto_idx < K_nb_of_protocol_slots) {
        protocol_data.ws_data.P_dissect_fct = K_slots[proto_idx].first;
        protocol_data.ws_data.P_heuristic_fct = K_slots[proto_idx].second;
    }
    M_CHECK_RELATION("S_protocol_data[proto_idx].ws_data.P_dissect_fct",
                     reinterpret_cast<const void*>(S_protocol_data[proto_idx].ws_data.P_dissect_fct), !=,
                     "==", "nullptr", static_cast<const void*>(nullptr));
    return protocol_data;
}

int dissect_morvane_proto(int proto_idx, tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree) {
    T_morvane_protocol_data& protocol_data = get_protocol_data(proto_idx);
    C_trace_level_temporary trace_level(protocol_data.debug_level);
    M_TRACE_ENTER("dissect_morvane_proto", protocol_data.proto_abbrev << " " << proto_idx << " " << tvb << " "
                                                                      << pinfo << " " << tree);
    col_set_str(pinfo->cinfo, COL_PROTOCOL, protocol_data.proto_short_name.c_str());
    // Comes before the first message, because each one appends its id to COL_INFO. An analyser
    // exception leaves the function without reaching keep_info_column.
    begin_info_column(protocol_data, pinfo);

    const int packet_length = static_cast<int>(tvb_captured_length(tvb));
    // One budget for the whole packet, whatever the number of messages and of protocols inside it.
    const C_step_budget_temporary packet_budget(static_cast<std::size_t>(packet_length));
    int offset = 0;
    bool wants_more_data = false;
    bool is_message_cut = false;
    for (int msg_idx = 0;; ++msg_idx) {
        const T_message_bytes message = get_message_bytes(tvb, offset);
        bool is_cut = false;
        const int consumed = dissect_one_message(protocol_data, message, pinfo, tree, msg_idx, is_cut);
        is_message_cut = is_message_cut || is_cut;
        if (pinfo->desegment_len != 0) {
            M_TRACE("Not enougth data to read the message. Wait for the next segment.");
            // The message set its offset from its own start. If it began at byte 40 and asks from
            // its byte 0, the analyser must be told 40.
            pinfo->desegment_offset += offset;
            offset += consumed;
            wants_more_data = true;
            break;
        }
        M_TRACE("Message entirely read (no desegmentation required)");
        offset += consumed;
        // Two messages of 50 bytes in a packet of 100 move offset to 50, then 100, and end the
        // loop. A message that consumed nothing must end it too, or the same bytes would be tried
        // forever.
        if (offset >= packet_length || protocol_data.packet_contains_only_1_msg || consumed <= 0) {
            break;
        }
    }
    // A message stopped at what was captured of the packet; one that asked for more waits for it.
    // So did the messages after the last one kept, when the capture cut the packet just after it.
    is_message_cut =
        is_message_cut || (!protocol_data.packet_contains_only_1_msg && offset >= packet_length &&
                           tvb_captured_length(tvb) < tvb_reported_length(tvb));
    // With 60 bytes captured of 100 and two messages of 30, neither message was cut, yet offset
    // reaches 60 and the cut is shown.
    if (is_message_cut && !wants_more_data) {
        show_packet_cut(tvb, pinfo, tree);
    }
    keep_info_column(protocol_data, pinfo);
    // A dissector that returns 0 tells the analyser the packet is not its own, so a first message
    // still waiting for data returns 1 instead. If 40 bytes were read before the waiting message,
    // 40 is returned.
    return wants_more_data && offset == 0 ? 1 : offset;
}

int heuristic_morvane_proto(int proto_idx, tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree) {
    T_morvane_protocol_data& protocol_data = get_protocol_data(proto_idx);
    C_trace_level_temporary trace_level(protocol_data.debug_level);
    M_TRACE_ENTER("heuristic_morvane_proto", protocol_data.proto_abbrev << " " << proto_idx << " " << tvb
                                                                        << " " << pinfo << " " << tree);
    // The test is bounded with the dissection it lets in.
    const C_step_budget_temporary packet_budget(tvb_captured_length(tvb));
    // Without a heuristic function every packet offered is taken.
    if (!protocol_data.heuristic_function.empty() && !take_by_heuristic_function(protocol_data, tvb)) {
        return 0;
    }
    // The count is not used: once the test has passed, the packet is claimed even if no message
    // could be read.
    dissect_morvane_proto(proto_idx, tvb, pinfo, tree);
    return 1;
}

bool is_heuristic_list(const char* name) {
    return has_heur_dissector_list(name) != 0;
}

}  // namespace morvane
