// End-to-end tests: a scratch home holding the built plugin, some description files and one capture,
// read by the real tshark the way a user would run it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace morvane::test {

using T_bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t K_e2e_port = 47100;

// The project's source tree, which holds docs/, examples/ and bench/.
extern const std::filesystem::path K_source_dir;
// All of a file, empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// The lines of a text, without their ends.
std::vector<std::string> lines_of(const std::string& text);

// From hexadecimal digits; blanks are ignored.
T_bytes hex(const std::string& digits);
T_bytes text_bytes(const std::string& text);

// One UDP datagram per payload, to `port`; `keep` cuts each after that many payload bytes.
std::string udp_capture(const std::vector<T_bytes>& payloads, int keep = -1, std::uint16_t port = K_e2e_port);
// One datagram of `payload` to each port, in this order.
std::string udp_capture_to(const std::vector<std::uint16_t>& ports, const T_bytes& payload);
// One TCP stream to `port`, one segment per element.
std::string tcp_capture(const std::vector<T_bytes>& segments, std::uint16_t port = K_e2e_port);
// One Ethernet frame per payload, of that type; what pads a frame to its minimum is the payload's.
std::string ethernet_capture(const std::vector<T_bytes>& payloads, std::uint16_t ethertype);

// A main description file: protocol `name` on UDP port K_e2e_port by default, with a header struct T_head
// that reads "uint8 id" then `head`, and a body T_msg that repeats the header then reads `body`.
struct T_description {
    std::string body;
    std::string types = "";
    std::string header = K_on_udp_one_message;
    std::string head = "";
    std::string name = "vt";

    // One complete message a packet, the header lines after where the protocol is found.
    static const std::string K_one_complete_message;
    static const std::string K_on_udp_one_message;
    std::string text() const;
};

struct T_tshark_result {
    int status = -1;
    std::string out;
    std::string err;
};

// What a rig is given, as one text: each file's name and content, then the capture. When the environment
// names a directory in MORVANE_E2E_RECORD_DIR, every rig keeps what it was given there, once, so that
// test_e2e_consistency runs each again in every way it checks.
struct T_rig_input {
    std::map<std::string, std::string> files;
    std::string capture;

    std::string text() const;
    // Throws std::runtime_error for a text that no rig input gave.
    static T_rig_input from_text(const std::string& text);
};

class C_e2e_rig {
public:
    // File name -> content, and the bytes of the capture file.
    C_e2e_rig(const std::map<std::string, std::string>& files, const std::string& capture);
    C_e2e_rig(const C_e2e_rig&) = delete;
    C_e2e_rig& operator=(const C_e2e_rig&) = delete;
    ~C_e2e_rig();

    // tshark -n -r the capture, with these arguments. Run as nobody when the tests run as root, since
    // the analyser then ignores the plugin directory it is given.
    T_tshark_result tshark(const std::vector<std::string>& arguments) const;
    // tshark -G with these arguments: what the analyser has registered.
    T_tshark_result glossary(const std::vector<std::string>& arguments) const;
    // The cells of one field, one line a packet, with -T fields.
    std::vector<std::string> values(const std::string& field,
                                    const std::vector<std::string>& arguments = {}) const;
    // sharkd reading these requests, one JSON object a line, from its standard input: one process that
    // may open several captures.
    T_tshark_result sharkd(const std::vector<std::string>& requests) const;
    // The trace file of the last run, empty when there is none.
    std::string trace() const;
    // For the next runs: a variable of the environment given its value, or taken out of it (nullptr).
    void set_env(const std::string& name, const char* value);
    // Every run is strict unless this is called: the analyser aborts on what it takes for a dissector
    // bug, and a line on standard error that is neither a report of tshark's (a pop-up, or what it says
    // of its command line) nor printed by the same program without descriptions fails the test. Only for
    // a test that hands bytes on to the analyser's own dissectors, whose faults are not a description's.
    void reach_analyser_dissectors();

    const std::filesystem::path& home() const { return A_home; }

private:
    T_tshark_result run(const std::vector<std::string>& arguments, const char* program = "tshark",
                        const std::filesystem::path& input = "/dev/null") const;
    static const std::set<std::string>& printed_anyway(const std::string& program);

    std::filesystem::path A_home;
    std::map<std::string, std::string> A_env;
    bool A_strict = true;
};

}  // namespace morvane::test
