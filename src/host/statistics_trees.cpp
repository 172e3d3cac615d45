/*
 * Registers one statistics tree per sub group and fills it from the tapped messages. The callbacks
 * find their sub group again through the tree's name, which is the full name given at
 * registration. The init callback creates the nodes and stores their ids in the shared statistics
 * definition, and the packet callback counts on them for each message. queue_message_to_tap keeps
 * messages in tap_data until one of another frame arrives, since the tap is handed only a pointer.
 */
#include "host/statistics_trees.h"

#include <epan/stats_tree.h>
#include <epan/stats_tree_priv.h>
#include <epan/tap.h>

#include <algorithm>
#include <exception>
#include <set>

#include "common/trace.h"
#include "host/analyser_call.h"
#include "host/valid_utf8.h"

namespace morvane {
namespace {

const char* get_tree_name(const stats_tree* st) {
    return st->cfg->name;
}

// No error leaves a callback of the analyser.
template <class T_callback>
void run_guarded(const char* name, T_callback&& callback) {
    // The callbacks are called from C code, through which a C++ exception must not unwind.
    try {
        callback();
    } catch (const std::exception& exception) {
        M_TRACE_FATAL(name << " : Unexpected exception " << exception.what());
    } catch (...) {
        M_TRACE_FATAL(name << " : Unexpected unknow exception.");
    }
}

void morvane_stats_tree_init(stats_tree* st) {
    run_guarded("morvane_stats_tree_init", [&] {
        T_morvane_protocol_data& protocol_data = get_protocol_data_by_abbrev(st->cfg->tapname);
        const C_trace_level_temporary level(protocol_data.debug_level);
        M_TRACE_ENTER("morvane_stats_tree_init", get_tree_name(st));
        T_tap_data& tap_data = protocol_data.ws_data.tap_data;
        // The analyser can run init again on a tree that is already open, to reset it, so the
        // pointer is added only when absent.
        if (std::ranges::find(tap_data.open_stats_trees, st) == tap_data.open_stats_trees.end()) {
            tap_data.open_stats_trees.push_back(st);
        }
        T_stats_sub_group& sub_group = tap_data.stats.get_sub_group_by_full_name(get_tree_name(st));
        sub_group.root_node_id =
            stats_tree_create_node(st, sub_group.root_node_name.c_str(), 0, STAT_DT_INT, TRUE);
        for (T_stats_topic& topic : sub_group.topics) {
            topic.pivot_id = stats_tree_create_pivot(st, topic.name.c_str(), sub_group.root_node_id);
        }
    });
}

tap_packet_status morvane_stats_tree_packet(stats_tree* st, packet_info* pinfo, epan_dissect_t* edt,
                                            const void* P_tap_data, tap_flags_t /*flags*/) {
    run_guarded("morvane_stats_tree_packet", [&] {
        const auto& message = *static_cast<const T_tapped_message*>(P_tap_data);
        T_morvane_protocol_data& protocol_data = *message.P_protocol_data;
        const C_trace_level_temporary level(protocol_data.debug_level);
        M_TRACE_ENTER("morvane_stats_tree_packet",
                      get_tree_name(st) << "  pinfo=" << pinfo << "  edt=" << edt << "  p=" << P_tap_data);
        const T_stats_sub_group& sub_group =
            protocol_data.ws_data.tap_data.stats.get_sub_group_by_full_name(get_tree_name(st));
        M_CHECK_NE_AS("tap_data.RCP_last_msg_interpret_data.get()", message.RCP_interpret_data.get(),
                      nullptr);
        T_interpret_data& data = *message.RCP_interpret_data;
        // The node is found by name and parent, so both must match those used to create it in
        // init. It counts each message, while a topic counts only those that read its variable:
        // with 10 messages, of which 7 read it, the root shows 10 and the pivot 7.
        stats_tree_manip_node_int(MN_INCREASE, st, sub_group.root_node_name.c_str(), 0, FALSE, 1);
        for (const T_stats_topic& topic : sub_group.topics) {
            if (data.is_read_variable(topic.variable_name)) {
                const std::string text = data.get_str_of_read_variable(topic.variable_name);
                std::string buffer;
                const std::string valid_text(get_valid_utf8(text, buffer));
                stats_tree_tick_pivot(st, topic.pivot_id, valid_text.c_str());
            }
        }
    });
    return TAP_PACKET_REDRAW;
}

void morvane_stats_tree_cleanup(stats_tree* st) {
    run_guarded("morvane_stats_tree_cleanup", [&] {
        T_morvane_protocol_data& protocol_data = get_protocol_data_by_abbrev(st->cfg->tapname);
        const C_trace_level_temporary level(protocol_data.debug_level);
        M_TRACE_ENTER("morvane_stats_tree_cleanup", get_tree_name(st));
        // The analyser frees the tree after its cleanup, so the pointer must not stay in the list.
        std::erase(protocol_data.ws_data.tap_data.open_stats_trees, st);
    });
}

}  // namespace

void register_morvane_stats_trees(T_morvane_protocol_data& protocol_data) {
    M_TRACE_ENTER("register_morvane_stats_trees", "");
    // The analyser crashes on a tree registered twice.
    static std::set<const T_stats_sub_group*> S_registered;
    for (const T_stats_group& group : protocol_data.ws_data.tap_data.stats.groups) {
        for (const T_stats_sub_group& sub_group : group.sub_groups) {
            // Sub groups are told apart by address, so the vectors that hold them must not
            // reallocate between two calls, or a registered tree would look new.
            if (!S_registered.insert(&sub_group).second) {
                continue;
            }
            stats_tree_register_plugin(protocol_data.proto_abbrev.c_str(), sub_group.full_name.c_str(),
                                       sub_group.full_name.c_str(), 0, morvane_stats_tree_packet,
                                       morvane_stats_tree_init, morvane_stats_tree_cleanup);
        }
    }
}

void queue_message_to_tap(T_morvane_protocol_data& protocol_data, packet_info* pinfo,
                          const T_interpret_data_ptr& RCP_interpret_data) {
    T_tap_data& tap_data = protocol_data.ws_data.tap_data;
    // With messages queued for frames 7, 7 and 9, the third call ends those of frame 7 that are
    // marked must_end_msg, drops both and then starts the list of frame 9.
    if (tap_data.tapped_frame_number != pinfo->num) {
        // The taps of the frame queued before have run.
        for (T_tapped_message& message : tap_data.tapped_messages) {
            if (message.must_end_msg) {
                message.RCP_interpret_data->msg_is_ended();
            }
        }
        tap_data.tapped_messages.clear();
        tap_data.tapped_frame_number = pinfo->num;
    }
    // The tap uses this address when it runs later, so adding further messages of the frame must
    // not move the earlier ones. Whether a tree is open is noted now, so a tree closed afterwards
    // does not change who ends the message.
    const T_tapped_message& message = tap_data.tapped_messages.emplace_back(
        T_tapped_message{&protocol_data, RCP_interpret_data, tap_data.is_stats_tree_active()});
    call_analyser([&] { tap_queue_packet(tap_data.proto_tap, pinfo, &message); });
}

}  // namespace morvane
