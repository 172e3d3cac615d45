/*
 * Connects the protocols held in S_protocol_data to the analyser and rebuilds their state when a
 * capture starts. Both entry points go through one loop, which skips protocols that are not live
 * and keeps an exception of one protocol from reaching the next. The handoff step creates the
 * dissector handle in ws_data first, because the attachments to parent tables and decode-as tables
 * read it from there. A parent that cannot be attached leads to a pop-up, and the work goes on
 * with the next one. The handoff ends by registering the initialisation routine through which the
 * analyser later reaches the second entry point.
 */
#include "host/handoff.h"

#include <epan/packet.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "common/byte_interpret_common_fatal.h"
#include "common/null_stream.h"
#include "common/trace.h"
#include "host/T_morvane_protocol_data.h"
#include "host/dissect_message_states.h"
#include "host/dissect_packet.h"
#include "host/failure_popup.h"
#include "host/registration.h"
#include "host/statistics_trees.h"
#include "host/sub_dissector_calls.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/byte_interpret.h"

namespace morvane {
namespace {

// The keyword is the one written in the description file, so the message leads back to its line.
// The reason is put between brackets and so comes as a clause without a full stop.
std::string get_not_attached_text(const T_morvane_protocol_data& protocol_data, const char* keyword,
                                  const std::string& name, const char* reason) {
    return "Morvane dissector did NOT succeed to attach " + protocol_data.proto_name + " to its " + keyword +
           " " + name + " (" + reason +
           ").\n\nThe given protocol will NOT be called (at least automatically).\n";
}

// These are the table types that take integer keys. get_largest_key counts on this test having
// passed.
bool is_an_integer_table(ftenum_t type) {
    return type == FT_UINT8 || type == FT_UINT16 || type == FT_UINT24 || type == FT_UINT32;
}

// Larger keys never match in a table of that type.
std::int64_t get_largest_key(ftenum_t type) {
    switch (type) {
        case FT_UINT8:
            return 0xff;
        case FT_UINT16:
            return 0xffff;
        case FT_UINT24:
            return 0xffffff;
        // Stands for FT_UINT32: attach_to_parent_subfield gets here only for a parent with ranges,
        // whose table has already passed is_an_integer_table.
        default:
            return 0xffffffff;
    }
}

bool is_a_text_table(ftenum_t type) {
    return type == FT_STRING || type == FT_STRINGZ || type == FT_STRINGZPAD || type == FT_STRINGZTRUNC;
}

// The analyser aborts for a value of the wrong kind for its table, so such a parent is not attached.
void attach_to_parent_subfield(const T_morvane_protocol_data& protocol_data,
                               const T_parent_subfield& parent) {
    const char* name = parent.name.c_str();
    dissector_handle_t handle = protocol_data.ws_data.dissector_handle;
    M_TRACE("PARENT_SUBFIELD = " << parent.name);
    dissector_table_t table = find_dissector_table(name);
    if (table == nullptr) {
        show_failure_message(get_not_attached_text(protocol_data, "PARENT_SUBFIELD", parent.name,
                                                   "because it does NOT exist"));
        return;
    }
    const ftenum_t type = dissector_table_get_type(table);
    // A range alone is enough to make the parent a numeric one, even when no single value was
    // given.
    const bool has_integers = !parent.int_values.empty() || !parent.ranges.empty();
    // The reason names what was written: some tables take neither numbers nor texts.
    const char* reason = nullptr;
    // Both kinds of value are tested before the first one is added, so a refused parent leaves no
    // part of its keys in the table.
    if (has_integers && !is_an_integer_table(type)) {
        reason = is_a_text_table(type) ? "because it takes texts, not numbers"
                                       : "because it does NOT take numbers";
    } else if (!parent.string_values.empty() && !is_a_text_table(type)) {
        reason = "because it does NOT take texts";
    }
    if (reason != nullptr) {
        show_failure_message(get_not_attached_text(protocol_data, "PARENT_SUBFIELD", parent.name, reason));
        return;
    }
    for (const std::int32_t value : parent.int_values) {
        M_TRACE("PARENT_SUBFIELD_VALUE = " << value);
        // The cast turns a negative value into a large unsigned key: -1 is added as 0xffffffff,
        // which a table of 8, 16 or 24 bits cannot match.
        dissector_add_uint(name, static_cast<guint32>(value), handle);
    }
    for (const auto& range : parent.ranges) {
        const std::int32_t low = range.first;  // named, not bound: a trace line captures them
        const std::int32_t high = range.second;
        M_TRACE("PARENT_SUBFIELD_RANGE = " << low << " - " << high);
        // In 64 bits, so that a range up to the largest value ends; and up to the table's largest key,
        // so that a wide range over a narrow table, such as the ports, does not hold the start-up.
        const std::int64_t last = std::min<std::int64_t>(high, get_largest_key(type));
        // Both ends are included. For 65000 to 70000 on an FT_UINT16 table, last is 65535 and 536
        // keys are added. A range whose low end is above last adds nothing.
        for (std::int64_t value = low; value <= last; ++value) {
            dissector_add_uint(name, static_cast<guint32>(value), handle);
        }
    }
    for (const std::string& text : parent.string_values) {
        M_TRACE("PARENT_SUBFIELD_VALUE = " << text);
        dissector_add_string(name, g_strdup(text.c_str()), handle);
    }
}

// The analyser wants the internal name of a heuristic in lower case and used once in the process.
std::string get_heuristic_internal_name(const T_morvane_protocol_data& protocol_data,
                                        const std::string& list) {
    // The short name "My Proto" and the list "udp" give the base "my_proto_udp": letters go to
    // lower case, and what is neither a letter nor a digit becomes an underscore.
    std::string base = protocol_data.proto_short_name + "_" + list;
    for (char& c : base) {
        // The casts to unsigned char are required: isalnum and tolower have undefined behaviour
        // for a negative char, which a byte of a non-ASCII letter can be.
        c = std::isalnum(static_cast<unsigned char>(c))
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                : '_';
    }
    std::string name = base;
    // Suffixes start at 2 and grow until the analyser knows no heuristic of that name. If
    // "my_proto_udp" is held, "my_proto_udp_2" is tried next. This keeps apart two descriptions
    // whose short names differ only in case or punctuation.
    for (int count = 2; find_heur_dissector_by_unique_short_name(name.c_str()) != nullptr; ++count) {
        name = base + "_" + std::to_string(count);
    }
    return name;
}

// A name that belongs to an ordinary dissector table is told apart from one that exists nowhere,
// so the pop-up shows whether the kind of parent or its spelling is wrong. A list named twice in
// one file is reported by find_attachment_clash, not here.
void attach_to_parent_heuristic(const T_morvane_protocol_data& protocol_data, const std::string& list) {
    const T_protocol_ws_data& ws_data = protocol_data.ws_data;
    if (is_heuristic_list(list.c_str())) {
        // The internal name is copied with g_strdup because the string it comes from is a
        // temporary, destroyed at the end of this statement.
        heur_dissector_add(list.c_str(), ws_data.P_heuristic_fct, g_strdup(protocol_data.proto_name.c_str()),
                           g_strdup(get_heuristic_internal_name(protocol_data, list).c_str()),
                           ws_data.proto_id, HEURISTIC_ENABLE);
    } else if (find_dissector_table(list.c_str()) != nullptr) {
        show_failure_message("Morvane dissector did NOT succeed to find parent heuristic dissector " + list +
                             " (because it is NOT an heuristic dissector).\n");
    } else {
        show_failure_message("Morvane dissector did NOT succeed to find parent heuristic dissector " + list +
                             " (because it does NOT exist).\n");
    }
}

void attach_for_decode_as(const T_morvane_protocol_data& protocol_data, const std::string& table) {
    dissector_table_t P_table = find_dissector_table(table.c_str());
    if (P_table == nullptr) {
        show_failure_message(get_not_attached_text(protocol_data, "ADD_FOR_DECODE_AS_TABLE", table,
                                                   "because it does NOT exist"));
        return;
    }
    // The check before registration refuses the tables that existed then; a later file's may not.
    if (!dissector_table_supports_decode_as(P_table)) {
        show_failure_message(get_not_attached_text(protocol_data, "ADD_FOR_DECODE_AS_TABLE", table,
                                                   "because it has no Decode As"));
        return;
    }
    // Makes the protocol available for the user to choose in Decode As. No key is tied to it, so
    // this alone does not get the protocol called.
    dissector_add_for_decode_as(table.c_str(), protocol_data.ws_data.dissector_handle);
}

void cpp_proto_reg_handoff_morvane(T_morvane_protocol_data& protocol_data) {
    C_trace_level_temporary trace_level(protocol_data.debug_level);
    M_TRACE_ENTER("cpp_proto_reg_handoff_morvane", protocol_data.proto_idx);
    T_protocol_ws_data& ws_data = protocol_data.ws_data;
    ws_data.dissector_handle = create_dissector_handle(ws_data.P_dissect_fct, ws_data.proto_id);
    M_CHECK(ws_data.dissector_handle != nullptr);
    for (const T_parent_subfield& parent : protocol_data.parent_subfields) {
        attach_to_parent_subfield(protocol_data, parent);
    }
    for (const std::string& list : protocol_data.parent_heuristics) {
        attach_to_parent_heuristic(protocol_data, list);
    }
    for (const std::string& table : protocol_data.add_for_decode_as_tables) {
        attach_for_decode_as(protocol_data, table);
    }
    // A missing sub-dissector is only reported, once for each name in the list; the protocol keeps
    // the attachments made above.
    for (const std::string& name : protocol_data.type_definitions.vector_dissector_name) {
        if (find_dissector(name.c_str()) == nullptr) {
            show_failure_message(
                "Morvane dissector did NOT succeed to find subdissector " + name +
                " (because it does NOT exist).\n\nExplicit calls to this subdissector will NOT "
                "work.\n");
        }
    }
    // From here on the analyser itself knows these trees. Until then,
    // find_statistics_tree_of_earlier_file has to look for them in S_protocol_data.
    register_morvane_stats_trees(protocol_data);
    M_TRACE("Leave cpp_proto_reg_handoff_morvane " << protocol_data.proto_idx);
}

void proto_init_routine(T_morvane_protocol_data& protocol_data) {
    C_trace_level_temporary trace_level(protocol_data.debug_level);
    M_TRACE_ENTER("proto_init_routine", protocol_data.proto_abbrev);
    plugin_output_init_all(protocol_data.type_definitions);
    // Without a GLOBAL_DATA_TYPE there is no value to rebuild, so the message states below are not
    // touched either.
    if (protocol_data.global_data_type.empty()) {
        return;
    }
    T_protocol_ws_data& ws_data = protocol_data.ws_data;
    // A new object is put in place at each capture start, so values of the capture before cannot
    // carry over. It is installed before the interpretation fills it and stays there if that
    // fails.
    ws_data.RCP_initial_global_data = T_interpret_data_ptr(new T_interpret_data);
    forget_message_states(protocol_data);
    C_byte_interpret_builder_temporary no_builder(nullptr);
    std::size_t size = 0;
    std::ostream& os = get_trace_or_null_stream();
    // The value comes from interpreting a declaration: for the type T_state the text is "var
    // T_state global = zero;". The input is a null pointer with a size of 0, so the text must be
    // interpretable without reading a byte.
    if (!interpret_bytes_from_text(protocol_data.type_definitions, nullptr, size,
                                   "var " + protocol_data.global_data_type + " global = zero;", os, os,
                                   *ws_data.RCP_initial_global_data)) {
        const std::string text =
            protocol_data.proto_abbrev + " : Morvane dissector is not able to interpret the global data";
        M_TRACE_FATAL(text);
        show_failure_message(text);
    }
}

// One protocol's failure is its own.
template <class T_step>
void for_each_live_protocol(const char* what, const T_step& step) noexcept {
    for (T_morvane_protocol_data& protocol_data : S_protocol_data) {
        if (!protocol_data.is_live()) {
            continue;
        }
        try {
            step(protocol_data);
        } catch (const std::exception& exception) {
            // Building the trace text can itself throw, and an exception that left this noexcept
            // function would end the process, hence the second try.
            try {
                M_TRACE_FATAL("Unexpected exception in " << what << " " << exception.what());
            } catch (...) {
            }
        } catch (...) {
        }
    }
}

void register_init_routine_all() {
    proto_init_routine_all();
}

}  // namespace

void proto_reg_handoff_morvane_all() {
    register_read_protocols();
    for_each_live_protocol("cpp_proto_reg_handoff_morvane", cpp_proto_reg_handoff_morvane);
    set_data_dissector_handle(find_dissector("data"));
    register_init_routine(register_init_routine_all);
}

void proto_init_routine_all() {
    for_each_live_protocol("proto_init_routine", proto_init_routine);
}

}  // namespace morvane
