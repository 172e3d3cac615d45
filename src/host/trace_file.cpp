#include "host/trace_file.h"

#include <unistd.h>
#include <wsutil/filesystem.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "common/trace.h"

namespace morvane {
namespace {

constexpr const char K_default_basename[] = "wireshark_morvane_dissector_traces.txt";

std::string replace_pid(std::string text) {
    static const std::string K_pid_word = "{pid}";
    const std::string pid = std::to_string(getpid());
    for (std::size_t at = text.find(K_pid_word); at != std::string::npos;
         at = text.find(K_pid_word, at + pid.size())) {
        text.replace(at, K_pid_word.size(), pid);
    }
    return text;
}

bool can_write_file(const std::string& path) {
    return std::ofstream(path).is_open();
}

// The stream outlives every trace line: on its way out it hands the trace back to standard output.
class C_trace_file {
public:
    explicit C_trace_file(const std::string& path) : A_file(path) {}
    C_trace_file(const C_trace_file&) = delete;
    C_trace_file& operator=(const C_trace_file&) = delete;
    ~C_trace_file() {
        if (&get_trace_stream() == &A_file) {
            set_trace_stream(std::cout);
        }
    }

    std::ostream& stream() { return A_file; }

private:
    std::ofstream A_file;
};

}  // namespace

std::string get_trace_file_basename() {
    const char* named = std::getenv("WIRESHARK_MORVANE_DISSECTOR_TRACES_FILE");
    return replace_pid(named != nullptr ? named : K_default_basename);
}

std::string get_trace_file_name() {
    const std::string basename = get_trace_file_basename();
    std::string path = basename;
    if (const char* dir = std::getenv("WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR"); dir != nullptr) {
        path = std::string(dir) + '/' + basename;
    } else if (!can_write_file(basename)) {
        // Then in the personal data directory. Without one (the analyser gives none on this platform), a
        // path made of "" and the name would be one at the root of the file system: the name stays.
        if (const char* P_dir = get_persdatafile_dir(); P_dir != nullptr && *P_dir != '\0') {
            path = std::string(P_dir) + '/' + basename;
        }
    }
    return replace_pid(path);
}

void open_trace_file() {
    const std::string path = get_trace_file_name();
    static C_trace_file S_trace_file(path);
    set_trace_stream(S_trace_file.stream());
}

}  // namespace morvane
