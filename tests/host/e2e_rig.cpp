/*
 * Builds packet captures in memory and runs the real tshark or sharkd on them in a throwaway home
 * directory, so that tests can look at exit status, output and traces. Payloads are wrapped in
 * transport, IPv4 and Ethernet headers and serialised as pcap text; the rig's constructor writes
 * that next to the plugin and the description files. The public run methods go through one private
 * function, which assembles the command line from the rig's environment map, forks, waits and
 * reads back the redirected output. That function also adds test failures of its own, so a test
 * can fail without any assertion in its body. Runs of one rig share its directory and output
 * files, so they must follow one another.
 */
#include "host/e2e_rig.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

constexpr const char K_series[] = MORVANE_WIRESHARK_SERIES;
constexpr const char K_plugin_file[] = MORVANE_PLUGIN_FILE;
// Must stay equal to the ids written as text in the setpriv command of run(): the constructor
// gives the files to this id and run() starts the programs under it.
constexpr uid_t K_nobody = 65534;

// Least significant byte first, as the pcap headers here are written: 0xa1b2c3d4 in 4 bytes goes
// out as d4 c3 b2 a1. Bits above `size` bytes are dropped, and `size` may be at most 8, the width
// of the value.
void put_le(std::string& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

// Most significant byte first, the network order of the packet headers: 0x0800 in 2 bytes is 08
// 00. A length too large for its field loses its high bits, so a payload has to fit the 16-bit
// lengths of IPv4 and UDP.
void put_be(T_bytes& out, std::uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Ethernet and IPv4 (no checksum) around a transport segment.
T_bytes ip_frame(std::uint8_t protocol, const T_bytes& segment) {
    T_bytes frame = hex("020000000002 020000000001 0800");
    // Version 4 and a header of five 32-bit words, hence the 20 added to the total length next.
    // The four zero bytes after that are the identification and the fragment fields: the packet is
    // whole.
    put_be(frame, 0x4500, 2);
    put_be(frame, 20 + segment.size(), 2);
    put_be(frame, 0, 4);
    frame.push_back(64);
    frame.push_back(protocol);
    put_be(frame, 0, 2);
    put_be(frame, 0xc0000201, 4);
    put_be(frame, 0xc0000202, 4);
    frame.insert(frame.end(), segment.begin(), segment.end());
    return frame;
}

T_bytes udp_frame(std::uint16_t port, const T_bytes& payload) {
    T_bytes segment;
    put_be(segment, 50001, 2);
    put_be(segment, port, 2);
    // The UDP length counts its own 8-byte header. The zero checksum after it means "not computed"
    // in UDP over IPv4.
    put_be(segment, 8 + payload.size(), 2);
    put_be(segment, 0, 2);
    segment.insert(segment.end(), payload.begin(), payload.end());
    return ip_frame(17, segment);
}

// Classic pcap: a 24-byte file header (version 2.4, link type 1 for Ethernet), then a 16-byte
// header before each frame. A negative `snap` keeps frames whole; otherwise it counts bytes from
// the start of the Ethernet header, not of the payload.
std::string pcap(const std::vector<T_bytes>& frames, int snap) {
    std::string out;
    put_le(out, 0xa1b2c3d4, 4);
    put_le(out, 2, 2);
    put_le(out, 4, 2);
    put_le(out, 0, 8);
    put_le(out, 262144, 4);
    put_le(out, 1, 4);
    // A fixed start and one second per frame keep the capture identical from run to run, so the
    // same test input gives the same bytes.
    std::uint32_t second = 1700000000;
    for (const T_bytes& frame : frames) {
        const std::size_t kept = snap < 0 ? frame.size() : std::min<std::size_t>(frame.size(), snap);
        put_le(out, second++, 4);
        put_le(out, 0, 4);
        // The length kept and the length on the wire are written separately, which is how the
        // analyser knows that a packet was cut. A 945-byte frame with a `snap` of 52 stores 52
        // bytes and still announces 945.
        put_le(out, kept, 4);
        put_le(out, frame.size(), 4);
        out.append(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    return out;
}

// Replaces what the file held before. Binary mode matters because captures go through here as well
// as text.
void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A line of standard error without what changes from run to run: the process id and the time of a log line.
std::string without_run_details(const std::string& line) {
    static const std::regex K_details(R"(\((tshark|sharkd):\d+\)|\d\d:\d\d:\d\d\.\d+)");
    // Both details become "#", so "(tshark:4242) 10:11:12.345678 text" reads "# # text" and lines
    // of two runs can be compared as plain strings.
    return std::regex_replace(line, K_details, "#");
}

// The lines of standard error that are not reports: a report is a pop-up, which the plugin ends with the
// address of its documentation, or what the program says of what it was asked: a line of its own and the
// indented lines under it (such as the list of statistics), which are no log line of the analyser's.
std::vector<std::string> unreported_lines(const std::string& err) {
    // Pop-ups span several lines, so they are cut from the whole text before it is split. "[^]"
    // also matches line ends, and the lazy "*?" stops at the first closing line, so that two
    // pop-ups do not swallow what stands between them.
    static const std::regex K_popup(
        R"((tshark|sharkd): [^]*?\nMore information could be available at [^\n]*\n?)");
    std::istringstream lines(std::regex_replace(err, K_popup, ""));
    std::vector<std::string> unreported;
    bool in_report = false;
    for (std::string line; std::getline(lines, line);) {
        // sharkd also repeats each capture it is asked to load.
        if (line.starts_with("tshark: ") || line.starts_with("sharkd: ") ||
            line.starts_with("load: filename=")) {
            // Opens a report: the indented lines that follow are skipped until a line that is not
            // indented, an empty one included, or one starting with " ** ", which is a log line
            // despite its blank. An indented line outside a report is kept.
            in_report = true;
        } else if (!in_report || !(line.starts_with(' ') || line.starts_with('\t')) ||
                   line.starts_with(" ** ")) {
            in_report = false;
            if (!line.empty()) {
                unreported.push_back(without_run_details(line));
            }
        }
    }
    return unreported;
}

}  // namespace

// Three steps up from this source file: its directory, then tests, then the root. Moving the file
// to another depth changes the result.
const fs::path K_source_dir = fs::path(__FILE__).parent_path().parent_path().parent_path();

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// An end of line closes a line rather than opening another: "a\n\nb\n" gives "a", "" and "b", with
// no empty line at the end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Blanks may stand anywhere, even between the two digits of a byte. A last digit without a partner
// adds nothing, and a pair that does not start with a number makes std::stoi throw.
T_bytes hex(const std::string& digits) {
    T_bytes bytes;
    std::string pair;
    for (const char c : digits) {
        if (c == ' ') {
            continue;
        }
        pair.push_back(c);
        if (pair.size() == 2) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
            pair.clear();
        }
    }
    return bytes;
}

T_bytes text_bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string udp_capture(const std::vector<T_bytes>& payloads, int keep, std::uint16_t port) {
    std::vector<T_bytes> frames;
    frames.reserve(payloads.size());
    for (const T_bytes& payload : payloads) {
        frames.push_back(udp_frame(port, payload));
    }
    // 42 is what stands before the payload: 14 bytes of Ethernet, 20 of IPv4 and 8 of UDP. A
    // `keep` of 10 therefore cuts frames at 52 bytes, and 0 leaves the headers alone.
    return pcap(frames, keep < 0 ? -1 : 42 + keep);
}

std::string udp_capture_to(const std::vector<std::uint16_t>& ports, const T_bytes& payload) {
    std::vector<T_bytes> frames;
    frames.reserve(ports.size());
    for (const std::uint16_t port : ports) {
        frames.push_back(udp_frame(port, payload));
    }
    return pcap(frames, -1);
}

std::string tcp_capture(const std::vector<T_bytes>& segments, std::uint16_t port) {
    std::vector<T_bytes> frames;
    // Advances by the data of each segment so that the stream has neither gaps nor overlaps:
    // segments of 2, 4 and 2 bytes get the sequence numbers 1, 3 and 7. No handshake is written
    // before them.
    std::uint32_t sequence = 1;
    for (const T_bytes& data : segments) {
        T_bytes segment;
        put_be(segment, 50001, 2);
        put_be(segment, port, 2);
        put_be(segment, sequence, 4);
        put_be(segment, 1, 4);
        // A header of five 32-bit words with the PSH and ACK flags. The window follows, then zeros
        // for the checksum and the urgent pointer.
        put_be(segment, 0x5018, 2);
        put_be(segment, 65535, 2);
        put_be(segment, 0, 4);
        segment.insert(segment.end(), data.begin(), data.end());
        frames.push_back(ip_frame(6, segment));
        sequence += static_cast<std::uint32_t>(data.size());
    }
    return pcap(frames, -1);
}

std::string ethernet_capture(const std::vector<T_bytes>& payloads, std::uint16_t ethertype) {
    std::vector<T_bytes> frames;
    for (const T_bytes& payload : payloads) {
        T_bytes frame = hex("020000000002 020000000001");
        put_be(frame, ethertype, 2);
        frame.insert(frame.end(), payload.begin(), payload.end());
        frames.push_back(frame);
    }
    return pcap(frames, -1);
}

// Has to be defined before K_on_udp_one_message, which copies it while the statics of this file
// are being initialised, in the order they are written.
const std::string T_description::K_one_complete_message =
    "PACKET_CONTAINS_ONLY_1_MSG yes\nPACKET_CONTAINS_ONLY_COMPLETE_MSG yes\n";
const std::string T_description::K_on_udp_one_message = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " +
                                                        std::to_string(K_e2e_port) + "\n" +
                                                        K_one_complete_message;

std::string T_description::text() const {
    std::string upper = name;
    for (char& c : upper) {
        // std::toupper is undefined for a negative char, hence the cast to unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // `header` is pasted between two settings, so it must end with a newline. The wording of the
    // T_head line matters too: a builder test searches for it, up to "uint8 id ;", to replace the
    // type of the id.
    return "PROTONAME Checked " + name + "\nPROTOSHORTNAME " + upper + "\nPROTOABBREV " + name + "\n" +
           header +
           "MSG_HEADER_TYPE T_head\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE T_msg\nPROTO_TYPE_DEFINITIONS\n"
           "struct T_head { byte_order big_endian ; uint8 id ; " +
           head + " }\n" + types + "\nstruct T_msg { T_head \"\" ; " + body + " }\n";
}

// Sizes come before the data, so names and contents may hold any byte, newlines included. A file
// "a.velk" containing "xyz" is written as "file 6 3", a newline, then "a.velkxyz". The map is
// ordered, so equal inputs give equal text, on which record() relies to keep an input once.
std::string T_rig_input::text() const {
    std::string out;
    for (const auto& [name, content] : files) {
        out.append("file ").append(std::to_string(name.size())).append(" ");
        out.append(std::to_string(content.size())).append("\n").append(name).append(content);
    }
    return out + "capture " + std::to_string(capture.size()) + "\n" + capture;
}

T_rig_input T_rig_input::from_text(const std::string& text) {
    T_rig_input input;
    std::size_t at = 0;
    const auto take = [&](std::size_t size) {
        // Compared with what is left rather than by adding to `at`, so that a huge size in the
        // text cannot overflow the sum. `at` never passes the end, so the subtraction does not
        // wrap.
        if (size > text.size() - at) {
            throw std::runtime_error("a rig input cut short");
        }
        std::string taken = text.substr(at, size);
        at += size;
        return taken;
    };
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            throw std::runtime_error("a rig input without its sizes");
        }
        std::istringstream line(text.substr(at, end - at));
        at = end + 1;
        std::string kind;
        std::size_t first = 0;
        std::size_t second = 0;
        line >> kind >> first;
        // Tested before the second number is read, because a capture line has only one. The
        // capture closes the input: nothing after it is read.
        if (kind == "capture") {
            input.capture = take(first);
            return input;
        }
        line >> second;
        if (kind != "file" || !line) {
            throw std::runtime_error("a rig input with a line of no kind");
        }
        // The name has to be taken in a statement of its own, before the content, since each call
        // to take() moves `at` on. A name given twice keeps its last content.
        const std::string name = take(first);
        input.files[name] = take(second);
    }
    throw std::runtime_error("a rig input without its capture");
}

namespace {

// Written aside and renamed, so that a reader never sees a part of it; the same input twice is kept once.
void record(const std::map<std::string, std::string>& files, const std::string& capture) {
    const char* directory = std::getenv("MORVANE_E2E_RECORD_DIR");
    // Recording is off unless the variable names a directory. A rig without files, such as the one
    // printed_anyway() builds, is not recorded either.
    if (directory == nullptr || *directory == '\0' || files.empty()) {
        return;
    }
    const std::string text = T_rig_input{files, capture}.text();
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(text);
    const fs::path kept = fs::path(directory) / (name.str() + ".rig");
    std::error_code error;
    fs::create_directories(directory, error);
    if (fs::exists(kept)) {
        return;
    }
    // The process id keeps test processes that record the same input at once from writing to one
    // partial file. It lies in the same directory as its final name, so the rename stays within
    // one file system.
    const fs::path aside = fs::path(directory) / (name.str() + "." + std::to_string(getpid()) + ".part");
    write_file(aside, text);
    fs::rename(aside, kept, error);
}

}  // namespace

C_e2e_rig::C_e2e_rig(const std::map<std::string, std::string>& files, const std::string& capture) {
    record(files, capture);
    std::string pattern = (fs::temp_directory_path() / "morvane-e2e-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` has to be a writable string and holds
    // the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no scratch directory");
    }
    A_home = pattern;
    // The analyser looks for dissector plugins in a subdirectory named after its release series,
    // then in "epan", under the plugin directory that A_env gives it.
    const fs::path epan = A_home / "plugins" / K_series / "epan";
    fs::create_directories(epan);
    fs::copy_file(K_plugin_file, epan / "morvane.so");
    for (const auto& [name, content] : files) {
        write_file(A_home / name, content);
    }
    write_file(A_home / "in.pcap", capture);
    const std::string home = A_home.string();
    A_env = {{"HOME", home},
             {"XDG_CONFIG_HOME", home},
             {"WIRESHARK_PLUGIN_DIR", (A_home / "plugins").string()},
             {"WIRESHARK_MORVANE_DISSECTOR_DIR", home},
             {"WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR", home},
             {"WIRESHARK_ABORT_ON_DISSECTOR_BUG", "1"}};
#ifdef MORVANE_PRELOAD
    // A sanitizer build of the plugin: the runtime goes first into tshark, whose own allocations at exit
    // are not ours to report.
    A_env["LD_PRELOAD"] = MORVANE_PRELOAD;
    A_env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=0";
    A_env["UBSAN_OPTIONS"] = "print_stacktrace=1";
    // The extcap helpers tshark starts would inherit the runtime, and some of them hang at their exit.
    A_env["WIRESHARK_EXTCAP_DIR"] = (A_home / "no-extcap").string();
#endif
    // mkdtemp opens the directory to its owner alone, so programs started as nobody could not
    // reach the plugin or the capture if root kept it. The iterator does not visit A_home itself,
    // hence the separate chown after the loop.
    if (geteuid() == 0) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(A_home)) {
            (void)!chown(entry.path().c_str(), K_nobody, K_nobody);
        }
        (void)!chown(A_home.c_str(), K_nobody, K_nobody);
    }
}

// An empty value means "take it out" to run(), so nullptr and "" do the same. The entry stays in
// the map, which also removes a value inherited from the environment of the tests.
void C_e2e_rig::set_env(const std::string& name, const char* value) {
    A_env[name] = value == nullptr ? "" : value;
}

void C_e2e_rig::reach_analyser_dissectors() {
    A_strict = false;
    set_env("WIRESHARK_ABORT_ON_DISSECTOR_BUG", nullptr);
}

// What a program prints on standard error in this environment with no description at all, over one
// packet and in a glossary: the plugin is not the cause of those lines.
const std::set<std::string>& C_e2e_rig::printed_anyway(const std::string& program) {
    static std::map<std::string, std::set<std::string>> S_printed;
    if (const auto found = S_printed.find(program); found != S_printed.end()) {
        return found->second;
    }
    C_e2e_rig rig({}, udp_capture({hex("0102")}));
    // Stops the recursion: a strict run() calls this function, which would otherwise build a rig
    // and run it again without end. Only the member changes, so the rest of the environment stays
    // that of an ordinary rig.
    rig.A_strict = false;
    std::set<std::string>& printed = S_printed[program];
    const std::vector<std::vector<std::string>> runs =
        program == "sharkd"
            ? std::vector<std::vector<std::string>>{{"-"}}
            : std::vector<std::vector<std::string>>{{"-n", "-r", "in.pcap", "-V"}, {"-G", "protocols"}};
    if (program == "sharkd") {
        write_file(rig.A_home / "requests.txt",
                   "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"load\","
                   "\"params\":{\"file\":\"in.pcap\"}}\n");
    }
    for (const std::vector<std::string>& arguments : runs) {
        const T_tshark_result result = rig.run(arguments, program.c_str(), rig.A_home / "requests.txt");
        for (const std::string& line : unreported_lines(result.err)) {
            printed.insert(line);
        }
    }
    return printed;
}

C_e2e_rig::~C_e2e_rig() {
    // With an error code the removal reports a failure without a filesystem exception, which would
    // end the process if it left a destructor.
    std::error_code error;
    fs::remove_all(A_home, error);
}

T_tshark_result C_e2e_rig::tshark(const std::vector<std::string>& arguments) const {
    // The relative name works because run() changes to A_home before it starts the program.
    std::vector<std::string> command = {"-n", "-r", "in.pcap"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command);
}

T_tshark_result C_e2e_rig::glossary(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {"-G"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command);
}

T_tshark_result C_e2e_rig::sharkd(const std::vector<std::string>& requests) const {
    const fs::path input = A_home / "requests.txt";
    std::string text;
    for (const std::string& request : requests) {
        text += request + "\n";
    }
    write_file(input, text);
    // "-" makes sharkd take its requests from standard input, which run() connects to the file
    // just written.
    return run({"-"}, "sharkd", input);
}

// The command nests as setpriv (for root only), env, then the program. The first two replace
// themselves with the next, so the process waited for is the program itself and its exit status or
// signal arrives unchanged.
T_tshark_result C_e2e_rig::run(const std::vector<std::string>& arguments, const char* program,
                               const fs::path& input) const {
    const std::string home = A_home.string();
    std::vector<std::string> command;
    if (geteuid() == 0) {
        command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    // env takes what it removes before what it sets.
    command.insert(command.end(), {"env", "-u", "WIRESHARK_MORVANE_DISSECTOR_TRACES_FILE"});
    for (const auto& [name, value] : A_env) {
        if (value.empty()) {
            command.insert(command.end(), {"-u", name});
        }
    }
    for (const auto& [name, value] : A_env) {
        if (!value.empty()) {
            command.emplace_back(name).append("=").append(value);
        }
    }
    command.push_back(program);
    command.insert(command.end(), arguments.begin(), arguments.end());

    // Files rather than pipes: the parent can simply wait, whatever the amount of output, with no
    // pipe to fill up and block the child. Each run overwrites the files of the one before.
    const fs::path out_path = A_home / "out.txt";
    const fs::path err_path = A_home / "err.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(home.c_str()) != 0 || !freopen(input.c_str(), "r", stdin) ||
            !freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr)) {
            // _exit leaves without flushing the stdio buffers copied from the test process or
            // running its exit handlers. 126 tells that the directory or a redirection failed, 127
            // that the command could not be started.
            _exit(126);
        }
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (std::string& word : command) {
            // These pointers go into the strings of `command`, which must not change between here
            // and execvp.
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    T_tshark_result result;
    // As a shell reports it: an abort, signal 6, becomes 134, from which the strict check below
    // gets 6 back.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    // Whatever a test then looks at, a sanitizer report in any run of the plugin fails it.
    for (const char* report : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"}) {
        if (const std::size_t at = result.err.find(report); at != std::string::npos) {
            // ADD_FAILURE marks the test as failed without leaving it, so the caller still gets
            // the result and can go on with its own checks.
            ADD_FAILURE() << program << " reported: " << result.err.substr(at, 2000);
        }
    }
    if (A_strict) {
        if (result.status > 128) {
            ADD_FAILURE() << program << " ended by signal " << result.status - 128 << ":\n"
                          << result.err.substr(0, 2000);
        }
        const std::set<std::string>& anyway = printed_anyway(program);
        for (const std::string& line : unreported_lines(result.err)) {
            // Both sides went through unreported_lines(), so process ids and times are already "#"
            // and do not make equal lines differ.
            if (!anyway.contains(line)) {
                ADD_FAILURE() << program << " printed, in strict mode: " << line;
            }
        }
    }
    return result;
}

std::vector<std::string> C_e2e_rig::values(const std::string& field,
                                           const std::vector<std::string>& arguments) const {
    std::vector<std::string> command = {"-T", "fields", "-e", field};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::istringstream lines(tshark(command).out);
    std::vector<std::string> cells;
    for (std::string line; std::getline(lines, line);) {
        // Empty lines are kept, so that a cell's index matches its packet: a field absent from the
        // first of three packets gives "" there. A "-Y" filter among the arguments leaves out the
        // lines of packets that do not match.
        cells.push_back(line);
    }
    return cells;
}

std::string C_e2e_rig::trace() const {
    // Relies on the constructor pointing the traces directory at A_home.
    return read_file(A_home / "wireshark_morvane_dissector_traces.txt");
}

}  // namespace morvane::test
