#include "host/plugin_start.h"

#include <epan/epan.h>
#include <glib.h>
#include <ws_version.h>
#include <wsutil/filesystem.h>

#include <clocale>

#include "common/C_locale_numeric_C_temporary.h"
#include "common/trace.h"
#include "host/registration.h"
#include "host/trace_file.h"

namespace morvane {
namespace {

struct T_locale_category {
    const char* label;
    int category;
};

constexpr T_locale_category K_locale_categories[] = {
    {"locale LC_ALL         = ", LC_ALL},     {"locale LC_COLLATE     = ", LC_COLLATE},
    {"locale LC_CTYPE       = ", LC_CTYPE},   {"locale LC_MONETARY    = ", LC_MONETARY},
    {"locale LC_NUMERIC     = ", LC_NUMERIC}, {"locale LC_TIME        = ", LC_TIME},
};

const char* or_null_text(const char* text) {
    return text != nullptr ? text : "(null)";
}

}  // namespace

void trace_versions() {
    M_TRACE("wireshark version                 = " << or_null_text(epan_get_version()));
    M_TRACE("velk generation data :");
    M_TRACE("- wireshark compilation version   = "
            << WIRESHARK_VERSION_MAJOR << '.' << WIRESHARK_VERSION_MINOR << '.' << WIRESHARK_VERSION_MICRO);
    M_TRACE("- WIRESHARK_VERSION_NUMBER        = "
            << WIRESHARK_VERSION_MAJOR * 10000 + WIRESHARK_VERSION_MINOR * 100 + WIRESHARK_VERSION_MICRO);
    M_TRACE("- compilation date                = " << __DATE__);
}

void trace_host_dirs() {
    if (!is_tracing()) {
        return;
    }
    char* profiles_dir = get_profiles_dir();
    M_TRACE("get_progfile_dir                  = " << or_null_text(get_progfile_dir()));
    M_TRACE("get_plugins_dir_with_version      = " << or_null_text(get_plugins_dir_with_version()));
    M_TRACE("get_plugins_pers_dir_with_version = " << or_null_text(get_plugins_pers_dir_with_version()));
    M_TRACE("get_datafile_dir                  = " << or_null_text(get_datafile_dir()));
    M_TRACE("get_systemfile_dir                = " << or_null_text(get_systemfile_dir()));
    M_TRACE("get_profiles_dir                  = " << or_null_text(profiles_dir));
    M_TRACE("get_persdatafile_dir              = " << or_null_text(get_persdatafile_dir()));
    g_free(profiles_dir);
}

void trace_locales() {
    for (const T_locale_category& locale : K_locale_categories) {
        M_TRACE(locale.label << or_null_text(std::setlocale(locale.category, nullptr)));
    }
}

void cpp_proto_register_morvane() {
    try {
        open_trace_file();
        C_trace_level_temporary trace_level(2);
        trace_versions();
        trace_host_dirs();
        trace_locales();
        M_TRACE_ENTER("cpp_proto_register_morvane", "");
        C_locale_numeric_C_temporary locale;
        // Each file's failure is reported by the loop; this only keeps anything else from the analyser.
        try {
            register_all_protocols();
        } catch (...) {
        }
    } catch (...) {
    }
}

}  // namespace morvane
