#include "host/description_directory.h"

#include <glib.h>
#include <wsutil/filesystem.h>

#include <cstdlib>
#include <optional>

#include "common/files.h"
#include "common/trace.h"
#include "language/byte_interpret_build_types.h"

namespace morvane {
namespace {

std::optional<std::string> get_directory(const char* P_dir, const char* suffix = "") {
    if (P_dir == nullptr) {
        return std::nullopt;
    }
    return std::string(P_dir) + suffix;
}

std::optional<std::string> get_profiles_directory() {
    char* P_dir = get_profiles_dir();
    std::optional<std::string> dir = get_directory(P_dir);
    g_free(P_dir);
    return dir;
}

}  // namespace

void get_velk_files_in_dir(const std::string& dir_name, std::vector<std::string>& file_names) {
    get_files_in_dir(dir_name, "", ".velk", file_names, true);
}

void get_velk_file_names(std::vector<std::string>& file_names) {
    M_TRACE_ENTER("get_velk_file_names", "");
    const std::optional<std::string> candidates[] = {
        get_directory(std::getenv("WIRESHARK_MORVANE_DISSECTOR_DIR")),
        get_profiles_directory(),
        get_directory(get_persdatafile_dir()),
        get_directory(get_datafile_dir()),
        get_directory(get_plugins_dir_with_version(), "/epan"),
        get_directory(get_plugins_pers_dir_with_version(), "/epan"),
        get_directory(get_progfile_dir()),
        std::string("."),
    };
    for (const std::optional<std::string>& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        get_velk_files_in_dir(*candidate, file_names);
        if (!file_names.empty()) {
            set_include_directory(*candidate);
            M_TRACE("velk files found in " << *candidate);
            return;
        }
    }
}

}  // namespace morvane
