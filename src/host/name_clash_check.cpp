/*
 * Looks for a name in a description that the analyser would refuse or that something already
 * holds, and answers with a sentence for the user, or with an empty string when there is no clash.
 * Small finders each ask about one namespace, and constant arrays group the finders that concern
 * one kind of name. The first clash ends the search. Some holders are unknown to the analyser at
 * this point, so S_protocol_data and a fixed list of protocols are searched as well. The check has
 * to run before the protocol is registered; afterwards the protocol would clash with itself.
 */
#include "host/name_clash_check.h"

#include <epan/packet.h>
#include <epan/prefs-int.h>
#include <epan/prefs.h>
#include <epan/proto.h>
#include <epan/stats_tree_priv.h>
#include <epan/tap.h>
#include <wsutil/wmem/wmem_tree.h>

#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "host/field_registration.h"
#include "host/filter_name_rules.h"
#include "host/valid_utf8.h"

namespace morvane {
namespace {

// Building a std::string from a null pointer is undefined behaviour, so texts that come from the
// analyser pass through here before they are joined to a message.
std::string or_empty(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

// Names the description too when the protocol is one of ours.
std::string get_protocol_text(int proto_id) {
    const protocol_t* P_protocol = find_protocol_by_id(proto_id);
    std::string text = "the protocol " +
                       or_empty(P_protocol == nullptr ? nullptr : proto_get_protocol_long_name(P_protocol)) +
                       " (" + or_empty(proto_get_protocol_filter_name(proto_id)) + ")";
    for (const T_morvane_protocol_data& other : S_protocol_data) {
        if (other.is_live() && other.ws_data.proto_id == proto_id) {
            text += " of the description " + other.velk_file_name;
        }
    }
    return text;
}

std::string get_field_text(const header_field_info& field) {
    // In the analyser's registry a protocol is itself a field, one with a negative parent, and its
    // field id is then the protocol id.
    if (field.parent < 0) {
        return get_protocol_text(field.id);
    }
    return "the field " + or_empty(field.abbrev) + " (" + or_empty(field.name) + ") of " +
           get_protocol_text(field.parent);
}

// The protocols the analyser registers after the handoff of every plugin, where nothing of ours runs
// to ask it: measured in this version, as those it lists once started and did not hold at our handoff.
struct T_late_protocol {
    std::string_view name;
    std::string_view short_name;
    std::string_view filter_name;  // its fields are named under it
};

// Tied to the analyser version it was measured with: another version may need other rows.
constexpr T_late_protocol K_late_protocols[] = {
    {"Expert Info", "Expert", "_ws.expert"},
    {"Lua Dissection", "Lua Dissection", "_ws.lua"},
    {"CBOR Item Decoder", "CBOR Item Decoder", "_ws.wscbor"},
};

std::string get_late_protocol_text(const T_late_protocol& protocol) {
    return "the protocol " + std::string(protocol.name) + " (" + std::string(protocol.filter_name) +
           "), which the analyser registers after every plugin";
}

// P_member selects which of the three names is compared. The answer is the same text whichever one
// matches.
std::string find_late_protocol(std::string_view T_late_protocol::*P_member, const std::string& name) {
    for (const T_late_protocol& protocol : K_late_protocols) {
        const std::string_view held = protocol.*P_member;
        // Only a filter name also holds what lies under it: "_ws.lua.text" belongs to "_ws.lua",
        // but "_ws.luax" does not, because the character after the prefix is no dot. The size test
        // comes first and makes the index valid.
        const bool is_under = P_member == &T_late_protocol::filter_name && name.size() > held.size() &&
                              name.starts_with(held) && name[held.size()] == '.';
        if (name == held || is_under) {
            return get_late_protocol_text(protocol);
        }
    }
    return {};
}

// Each gives what holds the name in one namespace of the analyser, or empty when nothing does.
using T_find_holder = std::string (*)(const std::string& name);

std::string find_protocol_by_name(const std::string& name) {
    // The analyser only says whether the name is held, not by whom, so a held name is then
    // searched for among the registered protocols.
    if (proto_name_already_registered(name.c_str()) == 0) {
        return find_late_protocol(&T_late_protocol::name, name);
    }
    void* P_cookie = nullptr;
    for (int proto_id = proto_get_first_protocol(&P_cookie); proto_id >= 0;
         proto_id = proto_get_next_protocol(&P_cookie)) {
        if (name == or_empty(proto_get_protocol_long_name(find_protocol_by_id(proto_id)))) {
            return get_protocol_text(proto_id);
        }
    }
    // Reached when the analyser holds the name but no protocol in its list shows it. The text must
    // not be empty here, since an empty one would mean that the name is free.
    return "the protocol " + name;
}

std::string find_protocol_by_short_name(const std::string& name) {
    const int proto_id = proto_get_id_by_short_name(name.c_str());
    return proto_id < 0 ? find_late_protocol(&T_late_protocol::short_name, name)
                        : get_protocol_text(proto_id);
}

// Gives the search the signature of T_find_holder, so that it can stand in an array with the other
// finders.
std::string find_late_protocol_by_filter_name(const std::string& name) {
    return find_late_protocol(&T_late_protocol::filter_name, name);
}

// A protocol too: its filter name is the name of a field.
std::string find_field(const std::string& name) {
    const header_field_info* P_field = proto_registrar_get_byname(name.c_str());
    return P_field == nullptr ? std::string() : get_field_text(*P_field);
}

// A former name that the analyser's filters still accept for one of its fields or protocols.
std::string find_field_alias(const std::string& name) {
    const header_field_info* P_field = proto_registrar_get_byalias(name.c_str());
    return P_field == nullptr ? std::string() : "a former name of " + get_field_text(*P_field);
}

// The analyser compares module names without regard to case.
std::string find_preference_module(const std::string& name) {
    // An abbreviation that differs from a module name only in case is therefore a clash: "Tcp"
    // meets the module "tcp".
    const module_t* P_module = prefs_find_module(name.c_str());
    return P_module == nullptr
               ? std::string()
               : "the preference module " + or_empty(P_module->name) + " (" + or_empty(P_module->title) + ")";
}

// The short name is the title of the protocol's preference module, under the analyser's protocols; given
// the title of a module already there, in any case, the analyser takes that module for the protocol's.
std::string find_preference_module_by_title(const std::string& title) {
    const module_t* P_protocols = prefs_find_module("protocols");
    // Without this module, or with nothing under it, there is no title to clash with.
    if (P_protocols == nullptr || P_protocols->submodules == nullptr) {
        return {};
    }
    const auto* P_module = static_cast<const module_t*>(
        wmem_tree_lookup_string(P_protocols->submodules, title.c_str(), WMEM_TREE_STRING_NOCASE));
    return P_module == nullptr ? std::string()
                               : "the title of the preference module " + or_empty(P_module->name) + " (" +
                                     or_empty(P_module->title) + ")";
}

std::string find_dissector_by_name(const std::string& name) {
    dissector_handle_t handle = find_dissector(name.c_str());
    return handle == nullptr
               ? std::string()
               : "the dissector " + name + " of " + or_empty(dissector_handle_get_protocol_long_name(handle));
}

std::string find_tap(const std::string& name) {
    // find_tap_id gives 0 for a name that no tap has.
    return find_tap_id(name.c_str()) == 0 ? std::string() : "the tap " + name;
}

std::string find_dissector_table_by_name(const std::string& name) {
    return find_dissector_table(name.c_str()) == nullptr
               ? std::string()
               : "the dissector table " + name + " (" + or_empty(get_dissector_table_ui_name(name.c_str())) +
                     ")";
}

std::string find_heuristic_list(const std::string& name) {
    return has_heur_dissector_list(name.c_str()) ? "the heuristic dissector list " + name : std::string();
}

std::string find_statistics_tree(const std::string& name) {
    const stats_tree_cfg* P_tree = stats_tree_get_cfg_by_abbr(name.c_str());
    return P_tree == nullptr ? std::string()
                             : "the statistics tree " + name + " (" + or_empty(P_tree->name) + ")";
}

// The protocol's filter name is also the name of its preference module, its dissector and its tap.
constexpr T_find_holder K_protocol_filter_name_holders[] = {
    find_field,
    find_field_alias,
    find_preference_module,
    find_dissector_by_name,
    find_tap,
    find_late_protocol_by_filter_name,
};
constexpr T_find_holder K_field_filter_name_holders[] = {find_field, find_field_alias};
constexpr T_find_holder K_protocol_short_name_holders[] = {find_protocol_by_short_name,
                                                           find_preference_module_by_title};

// One holder is enough to refuse the name. When several hold it, the order of the array decides
// which one the message shows.
std::string find_holder(std::span<const T_find_holder> holders, const std::string& name) {
    for (const T_find_holder find : holders) {
        if (std::string holder = find(name); !holder.empty()) {
            return holder;
        }
    }
    return {};
}

// The holder comes as a phrase without a full stop: "SUBFIELD abc.port is already taken: the
// dissector table abc.port (Port)."
std::string get_taken_text(std::string_view what, const std::string& name, const std::string& holder) {
    return std::string(what) + " " + name + " is already taken: " + holder + ".";
}

std::string get_refused_text(std::string_view what, const std::string& name, const std::string& fault) {
    return std::string(what) + " " + name + " is refused by the analyser: " + fault + ".";
}

// Goes from the long name to the short name, then to the abbreviation, and last to the names
// derived from the abbreviation, so the message concerns the first of these that fails.
std::string find_protocol_clash(const T_morvane_protocol_data& protocol_data) {
    if (std::string holder = find_protocol_by_name(protocol_data.proto_name); !holder.empty()) {
        return get_taken_text("PROTONAME", protocol_data.proto_name, holder);
    }
    if (std::string holder = find_holder(K_protocol_short_name_holders, protocol_data.proto_short_name);
        !holder.empty()) {
        return get_taken_text("PROTOSHORTNAME", protocol_data.proto_short_name, holder);
    }
    const std::string& abbrev = protocol_data.proto_abbrev;
    // The form of the abbreviation is tested before the look-ups, so these get a name that the
    // analyser's rules accept.
    if (const std::string fault = get_protocol_filter_name_fault(abbrev); !fault.empty()) {
        return get_refused_text("PROTOABBREV", abbrev, fault);
    }
    // find_field would find this protocol too, since a protocol's filter name is also a field
    // name. Asking here first gives the more direct message.
    if (const int proto_id = proto_get_id_by_filter_name(abbrev.c_str()); proto_id >= 0) {
        return "Protocol " + abbrev + " already exist: " + get_protocol_text(proto_id) + ".";
    }
    if (std::string holder = find_holder(K_protocol_filter_name_holders, abbrev); !holder.empty()) {
        return get_taken_text("PROTOABBREV", abbrev, holder);
    }
    if (!protocol_data.subfield_name.empty()) {
        // The protocol's own heuristic list and dissector table.
        if (std::string holder = find_heuristic_list(abbrev); !holder.empty()) {
            return get_taken_text("PROTOABBREV", abbrev, holder);
        }
        // The list has the bare abbreviation as its name, while the table adds the subfield:
        // abbreviation "abc" and SUBFIELD "port" give "abc.port". The look-up needs exactly the
        // text used at registration, or it would miss a table that exists.
        std::string table_name = abbrev + "." + protocol_data.subfield_name;
        make_valid_utf8(table_name);  // as registration makes it
        if (std::string holder = find_dissector_table_by_name(table_name); !holder.empty()) {
            return get_taken_text("SUBFIELD", table_name, holder);
        }
    }
    return {};
}

std::string find_field_clash(T_morvane_protocol_data& protocol_data) {
    std::vector<std::string> filter_names = get_field_filter_names(protocol_data);
    filter_names.push_back(protocol_data.proto_abbrev + ".malformed");  // its expert infos
    // The names are compared with what the analyser holds and not with each other, so a name that
    // stands twice in this list is no clash by itself. Form comes before holder for each name.
    for (const std::string& filter_name : filter_names) {
        if (const std::string fault = get_field_filter_name_fault(filter_name); !fault.empty()) {
            return get_refused_text("Field filter name", filter_name, fault);
        }
        if (std::string holder = find_holder(K_field_filter_name_holders, filter_name); !holder.empty()) {
            return get_taken_text("Field filter name", filter_name, holder);
        }
    }
    return {};
}

bool has_statistics_tree(const T_morvane_protocol_data& protocol_data, const std::string& full_name) {
    for (const T_stats_group& group : protocol_data.ws_data.tap_data.stats.groups) {
        for (const T_stats_sub_group& sub_group : group.sub_groups) {
            if (sub_group.full_name == full_name) {
                return true;
            }
        }
    }
    return false;
}

// The trees of the files before are registered with the analyser only at handoff.
std::string find_statistics_tree_of_earlier_file(const T_morvane_protocol_data& protocol_data,
                                                 const std::string& full_name) {
    for (const T_morvane_protocol_data& other : S_protocol_data) {
        // The comparison is by address, so protocol_data must be an element of S_protocol_data for
        // the search to stop at it. When two descriptions give the same tree, the one further on
        // in the list gets the clash.
        if (&other == &protocol_data) {
            break;
        }
        if (other.is_live() && has_statistics_tree(other, full_name)) {
            return "the statistics tree " + full_name + " of the description " + other.velk_file_name;
        }
    }
    return {};
}

std::string find_statistics_clash(const T_morvane_protocol_data& protocol_data) {
    std::set<std::string, std::less<>> full_names;
    for (const T_stats_group& group : protocol_data.ws_data.tap_data.stats.groups) {
        for (const T_stats_sub_group& sub_group : group.sub_groups) {
            const std::string& full_name = sub_group.full_name;
            // insert reports false for a name already in the set, so a repetition within the file
            // is found at its second occurrence, before anything outside the file is searched for
            // that name.
            if (!full_names.insert(full_name).second) {
                return "STATISTICS " + full_name + " is given twice in this file.";
            }
            std::string holder = find_statistics_tree_of_earlier_file(protocol_data, full_name);
            if (holder.empty()) {
                holder = find_statistics_tree(full_name);
            }
            if (!holder.empty()) {
                return get_taken_text("STATISTICS", full_name, holder);
            }
        }
    }
    return {};
}

std::string find_decode_as_clash(const T_morvane_protocol_data& protocol_data) {
    for (const std::string& table_name : protocol_data.add_for_decode_as_tables) {
        dissector_table_t table = find_dissector_table(table_name.c_str());
        if (table != nullptr && !dissector_table_supports_decode_as(table)) {
            // The table has just been found, so find_dissector_table_by_name gives its name and
            // title here and not an empty text.
            return get_refused_text("ADD_FOR_DECODE_AS_TABLE", table_name,
                                    find_dissector_table_by_name(table_name) + " has no Decode As");
        }
    }
    return {};
}

// Whether a heuristic list exists is not asked here; attach_to_parent_heuristic reports an unknown
// one in a pop-up at handoff.
std::string find_attachment_clash(const T_morvane_protocol_data& protocol_data) {
    std::set<std::string, std::less<>> lists;
    for (const std::string& list : protocol_data.parent_heuristics) {
        if (!lists.insert(list).second) {
            return "PARENT_HEURISTIC " + list +
                   " is given twice in this file: the analyser takes a protocol once in a heuristic list.";
        }
    }
    // A table that does not exist yet, a later file's, is asked again when the protocol is attached.
    return find_decode_as_clash(protocol_data);
}

}  // namespace

std::string find_name_clash(T_morvane_protocol_data& protocol_data) {
    // The braced list needs finders of one and the same type, which these three have by taking the
    // data as const. find_field_clash takes a non-const reference and is called apart. Being last,
    // it leaves a taken abbreviation to be reported as such and not through a field name built on
    // it.
    for (const auto find : {find_protocol_clash, find_statistics_clash, find_attachment_clash}) {
        if (std::string clash = find(protocol_data); !clash.empty()) {
            return clash;
        }
    }
    return find_field_clash(protocol_data);
}

}  // namespace morvane
