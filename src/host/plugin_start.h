#pragma once

namespace morvane {

// The analyser's protocol-information callback: opens the trace file, traces the environment, and
// registers every protocol of the description directory, with the numeric locale "C". Never throws.
void cpp_proto_register_morvane();

// Plain trace lines about the analyser's version, its directories and the locale it runs under.
void trace_versions();
void trace_host_dirs();
void trace_locales();

}  // namespace morvane
