// What the analyser reads and calls when it loads the plugin. Everything else lives in host/.

#include <epan/proto.h>
#include <ws_version.h>

#include "build_settings.h"
#include "host/handoff.h"
#include "host/plugin_start.h"

namespace {

void register_protoinfo() {
    morvane::cpp_proto_register_morvane();
}

void register_handoff() {
    morvane::proto_reg_handoff_morvane_all();
}

// The analyser keeps a pointer to it for the life of the process.
constexpr proto_plugin K_plugin{register_protoinfo, register_handoff};

}  // namespace

extern "C" {

[[gnu::visibility("default")]] extern const char plugin_version[] = MORVANE_VERSION;
[[gnu::visibility("default")]] extern const int plugin_want_major = WIRESHARK_VERSION_MAJOR;
[[gnu::visibility("default")]] extern const int plugin_want_minor = WIRESHARK_VERSION_MINOR;

[[gnu::visibility("default")]] void plugin_register() {
    proto_register_plugin(&K_plugin);
}

}  // extern "C"
