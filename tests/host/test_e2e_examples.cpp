// The examples and the tutorial's description, read by the real tshark from the files a user is given,
// so that neither can drift from what the plugin does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// Every description of examples/, as the rig wants them: file name -> content.
std::map<std::string, std::string> example_descriptions() {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(K_source_dir / "examples")) {
        // The directory also holds the captures and the hex dump, which are not descriptions and
        // must not reach the rig.
        if (entry.path().extension() == ".velk") {
            files[entry.path().filename().string()] = read_file(entry.path());
        }
    }
    return files;
}

// The capture the demo makes of weather.hex, the way the demo makes it.
std::string weather_capture() {
    // The process id keeps test processes running side by side from overwriting each other's
    // capture. Calls within one process reuse the name, which works because each call removes the
    // file before it returns.
    const fs::path capture =
        fs::temp_directory_path() / ("morvane_weather_" + std::to_string(getpid()) + ".pcap");
    // The hex dump holds only payloads, so text2pcap puts a dummy UDP header before each one, from
    // port 50001 to port 47800. The quotes keep a path with spaces one shell word.
    const std::string command = "text2pcap -q -u 50001,47800 '" +
                                (K_source_dir / "examples" / "weather.hex").string() + "' '" +
                                capture.string() + "'";
    // The ASSERT macros return without a value, so a function that returns a string has to use
    // EXPECT: a failure is recorded and the function carries on.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string bytes = read_file(capture);
    fs::remove(capture);
    return bytes;
}

// A description shown in a document: the fenced block after the marker "<!-- NAME -->".
std::string shown_description(const fs::path& document, const std::string& name) {
    const std::string text = read_file(K_source_dir / document);
    const std::size_t marker = text.find("<!-- " + name + " -->");
    EXPECT_NE(marker, std::string::npos) << document << " shows no " << name;
    // The search for the newline starts at the opening fence, so a language tag on the fence line
    // is skipped and begin is the first character of the block.
    const std::size_t begin = text.find('\n', text.find("```", marker)) + 1;
    // The closing fence counts only at the start of a line, so backticks inside a line don't end
    // the block.
    const std::size_t end = text.find("\n```", begin);
    EXPECT_NE(end, std::string::npos);
    // The end is the newline before the closing fence, and the extra 1 keeps it. For a block "ab"
    // whose text starts at 4, end is 6 and the length 3, which gives "ab" and its newline.
    return text.substr(begin, end + 1 - begin);
}

// Runs tshark and hands back its standard output. Anything on standard error fails the test, even
// when the output is the expected one.
std::string fields(const C_e2e_rig& rig, const std::vector<std::string>& arguments) {
    const T_tshark_result result = rig.tshark(arguments);
    EXPECT_EQ(result.err, "");
    return result.out;
}

// One run of tshark and its exact output. The field what becomes part of the test's name, so it
// must be unique among the rows and hold only letters, digits and underscores.
struct T_example_case {
    const char* what;
    const char* capture;
    std::vector<std::string> arguments;
    const char* out;
};

class E2eExamples : public testing::TestWithParam<T_example_case> {};

TEST_P(E2eExamples, ShowWhatTheirCommentsPromise) {
    const T_example_case& row = GetParam();
    // Only weather.hex is text that has to be converted first; the other captures are read as they
    // are.
    const std::string capture = std::string(row.capture) == "weather.hex"
                                    ? weather_capture()
                                    : read_file(K_source_dir / "examples" / row.capture);
    // Every example is loaded at once, not just the one under test: the relay rows need the
    // weather description too, since they expect weather.station inside a relayed packet.
    const C_e2e_rig rig(example_descriptions(), capture);
    EXPECT_EQ(fields(rig, row.arguments), row.out);
}

// In the expected text a line is a packet that passed the filter, a tab parts the columns, and a
// comma parts several values of one field in one packet. So "4\t1,9\t2,3" is packet 4 with two
// messages, opcodes 1 and 9, sequences 2 and 3. A missing field leaves its column empty but keeps
// the tab.
INSTANTIATE_TEST_SUITE_P(
    Rows, E2eExamples,
    testing::Values(
        // Transforms and an array of structs; the alarm's low battery is a warning.
        T_example_case{
            "weather_readings",
            "weather.hex",
            {"-T", "fields", "-e", "weather.station", "-e", "weather.temperature", "-e", "weather.pressure"},
            "42\t21.5,20\t930,919.8\n7\t-1\t920\n42\t\t\n"},
        T_example_case{"weather_filter",
                       "weather.hex",
                       {"-Y", "weather.temperature < 0 || _ws.expert.severity == warning", "-T", "fields",
                        "-e", "frame.number", "-e", "_ws.expert.message"},
                       "2\t\n3\twarning: station 42 reports a low battery\n"},
        // Frames cut inside their header, two in a segment, one over three segments, all unmasked.
        T_example_case{"websocket_reassembled",
                       "websocket.pcap",
                       {"-Y", "wsframe.opcode", "-T", "fields", "-e", "frame.number", "-e", "wsframe.opcode",
                        "-e", "wsframe.sequence"},
                       "3\t1\t1\n4\t1,9\t2,3\n5\t10\t4\n8\t2\t5\n9\t8\t6\n"},
        T_example_case{"websocket_unmasked",
                       "websocket.pcap",
                       {"-Y", "wsframe.masked == 1", "-T", "fields", "-e", "wsframe.text", "-e",
                        "wsframe.ping", "-e", "wsframe.status_code", "-e", "wsframe.reason"},
                       "Hello, server\t\t\t\n\tare you there?\t\t\n\t\t1000\tbye\n"},
        // Found by its first bytes on a port nobody claims; what it carries goes on to the next dissector.
        T_example_case{"relay_heuristic_and_sub_dissectors",
                       "relay.pcap",
                       {"-T", "fields", "-e", "relay.relay_id", "-e", "weather.station", "-e", "udp.dstport"},
                       "7\t42\t40000\n9\t43\t40000\n7\t\t40000,9\n\t\t40000\n"},
        T_example_case{"relay_note",
                       "relay.pcap",
                       {"-Y", "_ws.expert.severity == note", "-T", "fields", "-e", "frame.number", "-e",
                        "_ws.expert.message"},
                       "2\tnote: forwarded by 3 relays\n3\tnote: forwarded by 2 relays\n"}),
    [](const testing::TestParamInfo<T_example_case>& param_info) {
        return std::string(param_info.param.what);
    });

// The count column of a statistics tree, by the label of each row.
std::map<std::string, std::string> counts(const std::string& tree) {
    std::map<std::string, std::string> by_label;
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t begin = line.find_first_not_of(' ');
        // A label may hold single spaces, as "All messages" does, so only two in a row end it.
        // Blank lines and lines without such a gap are skipped below.
        const std::size_t end = line.find("  ", begin);
        if (begin != std::string::npos && end != std::string::npos) {
            std::istringstream rest(line.substr(end));
            // The count is the first word after the label and stays text. If a label occurs twice,
            // the later row wins.
            rest >> by_label[line.substr(begin, end - begin)];
        }
    }
    return by_label;
}

TEST(E2eExamples, StatisticsCountEveryFrameOnce) {
    const C_e2e_rig rig(example_descriptions(), read_file(K_source_dir / "examples" / "websocket.pcap"));
    // With -q the packet list is left out, so the output is the statistics alone.
    const std::map<std::string, std::string> by_label =
        counts(fields(rig, {"-q", "-z", "WebSocket/Frames,tree"}));
    // These agree with the websocket_reassembled row: its opcodes 1, 1, 9, 10, 2 and 8 make six
    // messages, two of them TEXT, one BINARY and one CLOSE.
    for (const auto& [label, count] : std::map<std::string, std::string>{{"All messages", "6"},
                                                                         {"TEXT (1)", "2"},
                                                                         {"BINARY (2)", "1"},
                                                                         {"CLOSE (8)", "1"},
                                                                         {"1", "3"},
                                                                         {"0", "3"}}) {
        // A label that is absent compares as "missing", so the failure names it instead of at()
        // throwing.
        EXPECT_EQ(by_label.contains(label) ? by_label.at(label) : "missing", count) << label;
    }
}

TEST(E2eExamples, TutorialDescriptionReassemblesAndFilters) {
    // The description comes from the tutorial's own text and is loaded alone, so an edit there
    // that changes the result fails here.
    const C_e2e_rig rig({{"counter.velk", shown_description("docs/tutorial.md", "counter.velk")}},
                        read_file(K_source_dir / "examples" / "tutorial.pcap"));
    EXPECT_EQ(fields(rig, {"-Y", "counter.name == \"apples\"", "-T", "fields", "-e", "frame.number", "-e",
                           "counter.kind"}),
              "1\t1\n2\t2\n3\t3\n");
    EXPECT_EQ(fields(rig, {"-Y", "_ws.expert.severity == error", "-T", "fields", "-e", "frame.number", "-e",
                           "counter.amount"}),
              "4\t70000\n");
}

// The description beside its tree at the top of the README gives that tree.
TEST(E2eExamples, ReadmeDescriptionGivesTheTreeBesideIt) {
    const C_e2e_rig rig({{"weather.velk", shown_description("README.md", "weather.velk")}},
                        weather_capture());
    // -O prints the details of weather only, and the filter keeps the one packet whose tree the
    // README shows.
    const T_tshark_result result = rig.tshark({"-V", "-O", "weather", "-Y", "frame.number == 1"});
    const std::string readme = read_file(K_source_dir / "README.md");
    const std::size_t tree = readme.find("```text\nWeather station reports");
    ASSERT_NE(tree, std::string::npos);
    // The 8 is the length of the opening fence line: three backticks, "text" and the newline.
    std::istringstream shown(readme.substr(tree + 8, readme.find("\n```", tree + 8) - tree - 8));
    for (std::string line; std::getline(shown, line);) {
        // Each README line, indentation included, must occur somewhere in the output. Order is not
        // checked, and lines of the output that the README leaves out do no harm.
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    }
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace morvane::test
