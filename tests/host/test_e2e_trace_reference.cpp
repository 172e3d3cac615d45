// A traced run writes the trace it wrote when its reference was taken: a change to the way a packet is
// interpreted, however fast, keeps every line of it. The references are kept under tests/host/traces/;
// MORVANE_WRITE_TRACE_REFERENCES=1 writes them again from the built plugin, for a change that means to
// change the trace, whose difference then shows in the commit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

struct T_traced_run {
    const char* name;                // of the reference, under tests/host/traces/
    std::filesystem::path velk;      // in the source tree
    std::vector<std::string> hexes;  // one payload a datagram
    std::uint16_t port;
    std::vector<std::string> arguments;
};

void PrintTo(const T_traced_run& run, std::ostream* os) {
    *os << run.name;
}

// Whatever the machine gives a run: the scratch home, and the addresses of the analyser's objects.
std::string without_run_particulars(const std::string& trace, const std::filesystem::path& home) {
    std::string text;
    for (std::size_t at = 0, found; at < trace.size(); at = found + home.native().size()) {
        found = trace.find(home.native(), at);
        text.append(trace, at, found == std::string::npos ? std::string::npos : found - at);
        if (found == std::string::npos) {
            break;
        }
        text += "HOME";
    }
    static const std::regex K_address("0x[0-9a-f]{6,}");
    return std::regex_replace(text, K_address, "0x?");
}

// The first line that differs, with its number, for a failure that can be read.
std::string first_difference(const std::string& expected, const std::string& got) {
    const std::vector<std::string> a = lines_of(expected);
    const std::vector<std::string> b = lines_of(got);
    for (std::size_t idx = 0; idx < std::max(a.size(), b.size()); ++idx) {
        const std::string left = idx < a.size() ? a[idx] : "(none)";
        const std::string right = idx < b.size() ? b[idx] : "(none)";
        if (left != right) {
            std::string difference = "line " + std::to_string(idx + 1);
            difference.append("\n  reference: ").append(left).append("\n  now:       ").append(right);
            return difference;
        }
    }
    return "none";
}

class TraceReference : public testing::TestWithParam<T_traced_run> {};

TEST_P(TraceReference, IsWrittenAgainLineForLine) {
    const T_traced_run& run = GetParam();
    std::string velk = read_file(K_source_dir / run.velk);
    ASSERT_FALSE(velk.empty()) << run.velk;
    velk.insert(0, "DEBUG_NO_TIME\n");
    std::vector<T_bytes> payloads;
    for (const std::string& digits : run.hexes) {
        payloads.push_back(hex(digits));
    }
    C_e2e_rig rig({{run.velk.filename().string(), velk}}, udp_capture(payloads, -1, run.port));
    const T_tshark_result result = rig.tshark(run.arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string trace = without_run_particulars(rig.trace(), rig.home());
    ASSERT_FALSE(trace.empty());

    const std::filesystem::path reference = K_source_dir / "tests" / "host" / "traces" / run.name;
    const char* write = std::getenv("MORVANE_WRITE_TRACE_REFERENCES");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream(reference, std::ios::binary) << trace;
        GTEST_SKIP() << "written: " << reference;
    }
    const std::string expected = read_file(reference);
    ASSERT_FALSE(expected.empty()) << "no reference " << reference;
    EXPECT_TRUE(trace == expected) << "the trace differs from its reference at "
                                   << first_difference(expected, trace);
}

// The telemetry of bench/: a message of each kind, with its bitfield, enums, array of structs, a
// function and a switch. The routes of bench/: functions with a loop that breaks, and one that runs to its
// end (a mask of 32 ones), texts built by "+" and a print summary for each route. Each with its tree, and
// the telemetry also without one, where only the header is read (a filter traces what the tree does).
const T_traced_run K_runs[] = {
    {"tele_tree.trace",
     "bench/tele.velk",
     {"feed01002b000f424052e673746174696f6e370002f2a7fd4d6513270e020c5cfcadd23f08240200000000",
      "feed02002c000f4241181873746174696f6e3700025d9d00c20ed904750236f6fc651600a35a01049b540d6b"},
     47100,
     {"-V"}},
    {"tele_list.trace",
     "bench/tele.velk",
     {"feed01002b000f424052e673746174696f6e370002f2a7fd4d6513270e020c5cfcadd23f08240200000000",
      "feed02002c000f4241181873746174696f6e3700025d9d00c20ed904750236f6fc651600a35a01049b540d6b"},
     47100,
     {}},
    {"rip_tree.trace",
     "bench/rip.velk",
     {"02020000"
      "0002db5bdda14800fffffc00c00002020000000f"
      "00020001"
      "0a000001ffffffff0000000000000001"},
     47103,
     {"-V"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, TraceReference, testing::ValuesIn(K_runs),
                         [](const testing::TestParamInfo<T_traced_run>& param) {
                             std::string name = param.param.name;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace morvane::test
