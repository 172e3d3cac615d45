#pragma once

#include <string>

namespace morvane {

// The file name of the trace: $WIRESHARK_MORVANE_DISSECTOR_TRACES_FILE as it stands (even empty), else
// "wireshark_morvane_dissector_traces.txt"; each "{pid}" becomes the process id.
std::string get_trace_file_basename();

// $WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR and the base name, unchecked; else the base name in the
// current directory when a file can be written there (which empties it); else the analyser's personal
// data directory, when it has one, and the base name. Each "{pid}" of the whole path becomes the process id.
std::string get_trace_file_name();

// Opens the trace file on the first call, on the path computed then, and makes it the trace stream for
// the rest of the process. A file that cannot be opened makes a stream that writes nothing.
void open_trace_file();

}  // namespace morvane
