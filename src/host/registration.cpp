#include "host/registration.h"

#include <epan/expert.h>
#include <epan/packet.h>
#include <epan/prefs.h>
#include <epan/tap.h>

#include <exception>
#include <vector>

#include "common/C_byte_interpret_exception.h"
#include "common/C_locale_numeric_C_temporary.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "host/T_morvane_protocol_data.h"
#include "host/description_directory.h"
#include "host/dissect_packet.h"
#include "host/failure_popup.h"
#include "host/field_registration.h"
#include "host/name_clash_check.h"
#include "host/read_main_file.h"
#include "host/valid_utf8.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

struct T_expert_row {
    expert_field T_expert_data::*P_field;
    int severity;
    const char* summary;
};

constexpr T_expert_row K_expert_rows[] = {
    {&T_expert_data::ei_comment, PI_COMMENT, "comment"}, {&T_expert_data::ei_chat, PI_CHAT, "chat"},
    {&T_expert_data::ei_note, PI_NOTE, "note"},          {&T_expert_data::ei_warn, PI_WARN, "warn"},
    {&T_expert_data::ei_error, PI_ERROR, "error"},
};

void register_expert_infos(T_morvane_protocol_data& protocol_data) {
    T_expert_data& expert_data = protocol_data.ws_data.expert_data;
    const std::string name = protocol_data.proto_abbrev + ".malformed";
    for (const T_expert_row& row : K_expert_rows) {
        expert_data.ei_register_infos.push_back(
            {&(expert_data.*row.P_field),
             {g_strdup(name.c_str()), PI_MALFORMED, row.severity, row.summary, EXPFILL}});
    }
    M_TRACE("expert_register_field_array " << expert_data.ei_register_infos.data() << " "
                                           << expert_data.ei_register_infos.size());
    expert_module_t* P_module = expert_register_protocol(protocol_data.ws_data.proto_id);
    expert_register_field_array(P_module, expert_data.ei_register_infos.data(),
                                static_cast<int>(expert_data.ei_register_infos.size()));
}

void register_subdissector_table(T_morvane_protocol_data& protocol_data) {
    protocol_data.subfield_table_name = protocol_data.proto_abbrev + "." + protocol_data.subfield_name;
    protocol_data.subfield_table_ui_name = protocol_data.proto_short_name + " " + protocol_data.subfield_name;
    make_valid_utf8(protocol_data.subfield_table_name);
    make_valid_utf8(protocol_data.subfield_table_ui_name);
    M_TRACE("register_dissector_table " << protocol_data.subfield_table_name << " "
                                        << protocol_data.subfield_table_ui_name);
    T_subdissector_data& subdissector_data = protocol_data.ws_data.subdissector_data;
    subdissector_data.dissector_table = register_dissector_table(
        g_strdup(protocol_data.subfield_table_name.c_str()),
        g_strdup(protocol_data.subfield_table_ui_name.c_str()), protocol_data.ws_data.proto_id,
        static_cast<ftenum_t>(protocol_data.subfield_ws_type), BASE_DEC);
    M_CHECK(subdissector_data.dissector_table != nullptr);
    subdissector_data.heur_dissector_list = register_heur_dissector_list(
        g_strdup(protocol_data.proto_abbrev.c_str()), protocol_data.ws_data.proto_id);
}

void register_protocol(T_morvane_protocol_data& protocol_data) {
    // Made before the scope, so that the "Leave" line is written at the protocol's own level.
    C_trace_level_temporary trace_level(protocol_data.debug_level);
    M_TRACE_ENTER("register_protocol", "velk_file_name=" << protocol_data.velk_file_name);
    T_protocol_ws_data& ws_data = protocol_data.ws_data;
    if (const std::string clash = find_name_clash(protocol_data); !clash.empty()) {
        M_FATAL(clash);
    }

    M_TRACE("proto_register_protocol " << protocol_data.proto_name << " " << protocol_data.proto_short_name
                                       << " " << protocol_data.proto_abbrev);
    // The analyser keeps the three names.
    ws_data.proto_id = proto_register_protocol(g_strdup(protocol_data.proto_name.c_str()),
                                               g_strdup(protocol_data.proto_short_name.c_str()),
                                               g_strdup(protocol_data.proto_abbrev.c_str()));
    register_enum_values(protocol_data);
    register_fields(protocol_data);

    T_fields_data& fields_data = ws_data.fields_data;
    M_TRACE("proto_register_field_array " << ws_data.proto_id << " " << fields_data.hf.data() << " "
                                          << fields_data.hf.size());
    proto_register_field_array(ws_data.proto_id, fields_data.hf.data(),
                               static_cast<int>(fields_data.hf.size()));
    M_TRACE("proto_register_subtree_array " << fields_data.ett_pointers.data() << " "
                                            << fields_data.ett_pointers.size());
    proto_register_subtree_array(fields_data.ett_pointers.data(),
                                 static_cast<int>(fields_data.ett_pointers.size()));

    register_expert_infos(protocol_data);
    if (!protocol_data.subfield_name.empty()) {
        register_subdissector_table(protocol_data);
    }

    module_t* P_module = prefs_register_protocol(ws_data.proto_id, nullptr);
    prefs_register_bool_preference(P_module, "try_heuristic_first", "Try heuristic sub-dissectors first",
                                   "Try to decode a packet using an heuristic sub-dissector before using a "
                                   "sub-dissector registered to a "
                                   "specific port",
                                   &ws_data.try_heuristic_first);

    M_TRACE("new_register_dissector " << protocol_data.proto_abbrev << " "
                                      << reinterpret_cast<const void*>(ws_data.P_dissect_fct) << " "
                                      << ws_data.proto_id);
    register_dissector(g_strdup(protocol_data.proto_abbrev.c_str()), ws_data.P_dissect_fct, ws_data.proto_id);

    ws_data.tap_data.proto_tap = register_tap(g_strdup(protocol_data.proto_abbrev.c_str()));
    M_TRACE("proto_tap=" << ws_data.tap_data.proto_tap);
}

std::string get_failure_text(const std::string& velk_file_name) {
    return get_protocol_failure_text(velk_file_name) + build_types_context_location_text();
}

// The record is dead from then on; the file is named in a pop-up.
template <class T_step>
void fail_file_on_error(T_morvane_protocol_data& protocol_data, const T_step& step) {
    try {
        step();
    } catch (const C_byte_interpret_exception& exception) {
        protocol_data.proto_idx = -1;
        show_failure_message(get_failure_text(protocol_data.velk_file_name) + "\n" +
                             exception.get_explanation());
    } catch (const std::exception& exception) {
        // A standard exception out of a computation at load (a built-in function's index past a text's
        // end, say): named as a packet's is in the trace, so that the pop-up says why.
        protocol_data.proto_idx = -1;
        M_TRACE_FATAL("Unexpected exception " << exception.what());
        show_failure_message(get_failure_text(protocol_data.velk_file_name) + "\nUnexpected exception " +
                             exception.what());
    } catch (...) {
        protocol_data.proto_idx = -1;
        show_failure_message(get_failure_text(protocol_data.velk_file_name));
    }
}

}  // namespace

void cpp_proto_register_morvane(const std::string& velk_file_name, std::int32_t proto_idx) {
    // Made before the scope, so that the "Leave" line is written at the protocol's own level.
    C_trace_level_temporary trace_level;
    M_TRACE_ENTER("cpp_proto_register_morvane", "velk_file_name=" << velk_file_name);
    T_morvane_protocol_data& protocol_data = new_protocol_data(proto_idx);
    protocol_data.velk_file_name = velk_file_name;
    read_file_velk(velk_file_name, protocol_data);
    trace_level.set(protocol_data.debug_level);
}

void register_all_protocols() {
    std::vector<std::string> velk_file_names;
    get_velk_file_names(velk_file_names);
    set_max_nb_of_protocol_data(velk_file_names.size());
    for (std::size_t idx = 0; idx < velk_file_names.size(); ++idx) {
        const std::string& velk_file_name = velk_file_names[idx];
        const auto proto_idx = static_cast<std::int32_t>(idx);
        build_types_context_reset();
        T_morvane_protocol_data& protocol_data = get_protocol_data(proto_idx);
        protocol_data.velk_file_name = velk_file_name;  // for the pop-up, should the slot not be taken
        fail_file_on_error(protocol_data, [&] { cpp_proto_register_morvane(velk_file_name, proto_idx); });
    }
}

void register_read_protocols() {
    M_TRACE_ENTER("register_read_protocols", "");
    C_locale_numeric_C_temporary locale;
    build_types_context_reset();  // a failure here is in no definition
    for (T_morvane_protocol_data& protocol_data : S_protocol_data) {
        if (protocol_data.is_live()) {
            fail_file_on_error(protocol_data, [&] { register_protocol(protocol_data); });
        }
    }
}

}  // namespace morvane
