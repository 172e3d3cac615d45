#include "host/read_main_file.h"

#include <wsutil/filesystem.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "common/byte_interpret_common_fatal.h"
#include "common/byte_interpret_parse.h"
#include "common/files.h"
#include "common/trace.h"
#include "host/main_file_header.h"
#include "host/valid_utf8.h"
#include "interpreter/byte_interpret.h"
#include "language/byte_interpret_build_types.h"
#include "language/byte_interpret_build_types_context.h"
#include "language/sub_dissector_reach.h"

namespace morvane {
namespace {

std::string get_base_name(const std::string& file_name) {
    const std::string::size_type separator = file_name.find_last_of("/\\");
    return separator == std::string::npos ? file_name : file_name.substr(separator + 1);
}

struct T_directory_constant {
    const char* name;
    std::string (*get_directory)();
};

std::string or_empty(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

std::string get_profiles_directory() {
    char* P_directory = get_profiles_dir();
    std::string directory = or_empty(P_directory);
    g_free(P_directory);
    return directory;
}

// The analyser's directories, for descriptions that look for files of their own.
constexpr T_directory_constant K_directory_constants[] = {
    {"shark::progfile_dir", [] { return or_empty(get_progfile_dir()); }},
    {"shark::plugin_dir", [] { return or_empty(get_plugins_dir_with_version()); }},
    {"shark::datafile_dir", [] { return or_empty(get_datafile_dir()); }},
    {"shark::systemfile_dir", [] { return or_empty(get_systemfile_dir()); }},
    {"shark::profiles_dir", get_profiles_directory},
    {"shark::persdatafile_dir", [] { return or_empty(get_persdatafile_dir()); }},
};

bool is_a_main_type_name(const T_type_definitions& type_definitions, const std::string& name) {
    std::string switch_name;
    std::string parameter;
    return type_definitions.is_a_defined_type_name(name) ||
           is_a_switch_with_parameter(type_definitions, name, switch_name, parameter);
}

void check_main_type_name(const T_type_definitions& type_definitions, const char* keyword,
                          const std::string& name) {
    if (!name.empty() && !is_a_main_type_name(type_definitions, name)) {
        M_FATAL(keyword << " (" << name << ") is NOT a defined type name");
    }
}

// DEBUG and DEBUG_NO_TIME may stand between definitions; any other word is an error. The level they set
// lasts until the file is read, checks included.
void read_type_definitions(std::istream& is, T_type_definitions& type_definitions,
                           C_trace_level_temporary& definitions_level) {
    while (!at_end_of_stream(is)) {
        const std::string result = build_types(is, type_definitions);
        if (result == "DEBUG") {
            definitions_level.set(1);
        } else if (result == "DEBUG_NO_TIME") {
            definitions_level.set(2);
        } else {
            M_CHECK_EMPTY(result);
        }
    }
}

// The analyser shows these as they are given, and its outputs are UTF-8: each sequence that is not is
// replaced, as in the texts of dissection. Made here, so that the names asked of the analyser, and
// compared with each other, are those it is given.
void make_header_texts_valid_utf8(T_morvane_protocol_data& protocol_data) {
    make_valid_utf8(protocol_data.proto_name);
    make_valid_utf8(protocol_data.proto_short_name);
    for (T_stats_group& group : protocol_data.ws_data.tap_data.stats.groups) {
        make_valid_utf8(group.name);
        for (T_stats_sub_group& sub_group : group.sub_groups) {
            make_valid_utf8(sub_group.name);
            make_valid_utf8(sub_group.full_name);
            for (T_stats_topic& topic : sub_group.topics) {
                make_valid_utf8(topic.name);
            }
        }
    }
}

}  // namespace

void check_header_names(const T_morvane_protocol_data_base& data) {
    const T_type_definitions& type_definitions = data.type_definitions;
    if (!data.heuristic_function.empty() && !type_definitions.is_a_function(data.heuristic_function)) {
        M_FATAL("HEURISTIC_FUNCTION (" << data.heuristic_function << ") is NOT a defined function name");
    }
    if (!type_definitions.is_a_defined_type_name(data.msg_header_type)) {
        M_FATAL("MSG_HEADER_TYPE (" << data.msg_header_type << ") is NOT a defined type name");
    }
    if (!data.global_data_type.empty() && !type_definitions.is_a_struct(data.global_data_type)) {
        M_FATAL("GLOBAL_DATA_TYPE (" << data.global_data_type << ") is NOT a defined struct type name");
    }
    check_main_type_name(type_definitions, "MSG_MAIN_TYPE", data.msg_main_type);
    check_main_type_name(type_definitions, "MSG_FROM_MAIN_TYPE", data.msg_from_main_type);
    check_main_type_name(type_definitions, "MSG_TO_MAIN_TYPE", data.msg_to_main_type);
}

void read_file_velk(const std::string& file_name, T_morvane_protocol_data& protocol_data) {
    // Made before the scope, so that the "Leave" line is written at the level the file ends with.
    C_trace_level_temporary protocol_level;
    C_trace_level_temporary definitions_level;
    M_TRACE_ENTER("read_file_velk", file_name);
    std::istringstream is(read_whole_file(file_name));

    read_file_velk_until_types(is, protocol_data, protocol_data.ws_data.tap_data.stats);
    make_header_texts_valid_utf8(protocol_data);

    protocol_level.set(protocol_data.debug_level);
    const std::string base_name = get_base_name(file_name);
    build_types_context_file_push(base_name);
    for (const T_directory_constant& constant : K_directory_constants) {
        protocol_data.type_definitions.map_const_value[constant.name] = C_value(constant.get_directory());
    }
    read_type_definitions(is, protocol_data.type_definitions, definitions_level);
    build_types_context_include_file_pop(base_name);

    protocol_data.check_after_read();
    check_header_names(protocol_data);
    protocol_data.can_call_sub_dissector = std::ranges::any_of(
        std::array{&protocol_data.msg_main_type, &protocol_data.msg_from_main_type,
                   &protocol_data.msg_to_main_type},
        [&](const std::string* P_type) {
            return !P_type->empty() && can_reach_sub_dissector(protocol_data.type_definitions, *P_type);
        });
}

}  // namespace morvane
