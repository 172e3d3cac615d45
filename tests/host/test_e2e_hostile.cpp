// Hostile packets in the real tshark: a protocol that carries itself as deep as the bytes go, and
// sub-dissectors that throw. The run ends by itself, with status 0, and with no sanitizer report in a
// sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

// What every run here must show: it ended normally and nothing was reported on the way.
void expect_clean(const T_tshark_result& result) {
    EXPECT_EQ(result.status, 0) << result.err.substr(0, 2000);
    for (const char* report : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "Dissector bug"}) {
        EXPECT_EQ(result.err.find(report), std::string::npos) << report << '\n' << result.err.substr(0, 2000);
        EXPECT_EQ(result.out.find(report), std::string::npos) << report;
    }
}

// vt takes id 3 from its own table: each level reads one id and hands the rest to the next.
std::map<std::string, std::string> self_carrying(const std::string& field_type) {
    T_description self{field_type + "(*) rest ;"};
    self.header += "SUBFIELD id uint8\nPARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_VALUES 3\n";
    return {{"vt.velk", self.text()}};
}

TEST(E2eHostile, AProtocolCarriesItselfAsDeepAsThePacketGoes) {
    constexpr int K_levels = 1400;
    for (const std::string field_type : {"subproto", "insproto"}) {
        T_bytes payload(K_levels, 3);
        payload.push_back(1);  // the last level hands its empty rest to nobody
        C_e2e_rig rig(self_carrying(field_type), udp_capture({payload, hex("03 01"), hex("01")}));
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{}, {"-V"}, {"-T", "json"}, {"-2", "-V"}}) {
            SCOPED_TRACE(field_type + " " + (arguments.empty() ? "" : arguments.front()));
            expect_clean(rig.tshark(arguments));
        }
        // The nesting limit ends the deep packet, long before its bytes do; the packets after it are read
        // as ever.
        EXPECT_NE(rig.tshark({"-V"}).out.find("nested deeper than the limit"), std::string::npos)
            << field_type;
        const std::vector<std::string> ids = rig.values("vt.id");
        ASSERT_EQ(ids.size(), 3U) << field_type;
        const auto levels = std::count(ids[0].begin(), ids[0].end(), ',') + 1;
        EXPECT_GT(levels, 10) << field_type;
        EXPECT_LT(levels, K_levels) << field_type;
        EXPECT_EQ(ids[1], "3,1") << field_type;
        EXPECT_EQ(ids[2], "1") << field_type;
    }
}

// The analyser's IP dissector throws on three bytes; vu, called through vt's table, reads past its bytes
// and ends with a fatal error.
TEST(E2eHostile, ASubDissectorThatThrowsEndsOnlyItsOwnPart) {
    T_description by_table{"uint32 t ; uint32 u ;"};
    by_table.name = "vu";
    by_table.header =
        "PARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_VALUES 3\n" + T_description::K_one_complete_message;
    for (const std::string field_type : {"subproto", "insproto"}) {
        T_description outer{std::string(field_type)
                                .append("{dissector=ip}(3) p ; ")
                                .append(field_type)
                                .append("(2) q ; uint8 z ;")};
        outer.header += "SUBFIELD id uint8\n";
        C_e2e_rig rig({{"vt.velk", outer.text()}, {"vu.velk", by_table.text()}},
                      udp_capture({hex("03 450000 0102 09"), hex("03 45 0102 09"), hex("03 450000 0102")}));
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{}, {"-V"}, {"-T", "pdml"}, {"-2", "-V"}}) {
            SCOPED_TRACE(field_type + " " + (arguments.empty() ? "" : arguments.front()));
            expect_clean(rig.tshark(arguments));
        }
        EXPECT_EQ(rig.values("vt.z"), (std::vector<std::string>{"9", "", ""})) << field_type;
        EXPECT_NE(rig.tshark({"-V"}).out.find("Malformed Packet"), std::string::npos) << field_type;
    }
}

// The work for one packet is bounded, whatever the number of its messages and whatever the heuristic
// test does: a packet of 400 messages that each run away, and a test whose text doubles without end.
TEST(E2eHostile, OnePacketIsBoundedWhateverItsMessagesAndItsHeuristic) {
    T_description many{"while (1) { }"};
    many.header = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                  "\nPACKET_CONTAINS_ONLY_1_MSG no\n";
    T_description doubling{"uint8 d ;",
                           "function bool8 mine () { var string s = \"ab\" ; while (1) { set s = s + s ; } "
                           "return true ; }"};
    doubling.name = "vw";
    doubling.header = "PARENT_HEURISTIC udp\nHEURISTIC_FUNCTION mine\nPACKET_CONTAINS_ONLY_1_MSG yes\n";
    for (const auto& [name, description] : {std::pair{"vt", many}, std::pair{"vw", doubling}}) {
        SCOPED_TRACE(name);
        const std::uint16_t port = name == std::string("vt") ? K_e2e_port : 47200;
        C_e2e_rig rig({{std::string(name) + ".velk", description.text()}},
                      udp_capture({T_bytes(400, 1), hex("01")}, -1, port));
        const auto start = std::chrono::steady_clock::now();
        const T_tshark_result result = rig.tshark({"-V"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        expect_clean(result);
        EXPECT_NE(result.out.find(name == std::string("vt") ? "The work takes more than the limit of"
                                                            : "Data (400 bytes)"),
                  std::string::npos)
            << result.out.substr(0, 3000);
    }
}

// Every example protocol at once, the stream one moved to the rig's port, fed bytes at random.
TEST(E2eHostile, RandomBytesOnEveryExampleProtocol) {
    const std::filesystem::path examples =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
    std::map<std::string, std::string> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() == ".velk") {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files[entry.path().filename().string()] = text.str();
        }
    }
    ASSERT_EQ(files.count("websocket.velk"), 1U);
    std::string& stream_protocol = files["websocket.velk"];
    const std::string port_line = "PARENT_SUBFIELD_VALUES ";
    stream_protocol.replace(stream_protocol.find(port_line + "8765"), port_line.size() + 4,
                            port_line + std::to_string(K_e2e_port));

    std::mt19937 random(6);
    const auto some_bytes = [&random](std::size_t most) {
        T_bytes bytes(random() % (most + 1));
        for (std::uint8_t& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        return bytes;
    };
    std::vector<T_bytes> datagrams;
    std::vector<T_bytes> relayed;  // past the relay's heuristic
    std::vector<T_bytes> segments;
    for (int i = 0; i < 300; ++i) {
        datagrams.push_back(some_bytes(120));
        relayed.push_back(text_bytes("RLY1"));
        const T_bytes rest = some_bytes(60);
        relayed.back().insert(relayed.back().end(), rest.begin(), rest.end());
        segments.push_back(some_bytes(40));
    }
    // Each capture, and the protocol that must have taken some of its packets: its name in the tree,
    // its short name in JSON.
    const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> captures = {
        {udp_capture(datagrams, -1, 47800), {"Weather station reports", "\"weather\""}},
        {udp_capture(relayed), {"Station relay", "\"relay\""}},
        {udp_capture(relayed, 20), {"Station relay", "\"relay\""}},
        {tcp_capture(segments), {"WebSocket frames", "\"wsframe\""}},
    };
    for (const auto& [capture, taker] : captures) {
        C_e2e_rig rig(files, capture);
        for (const std::vector<std::string>& arguments :
             std::vector<std::vector<std::string>>{{"-V"}, {"-2", "-V"}, {"-T", "json"}}) {
            const T_tshark_result result = rig.tshark(arguments);
            expect_clean(result);
            const std::string& shown = arguments.back() == "json" ? taker.second : taker.first;
            EXPECT_NE(result.out.find(shown), std::string::npos) << shown;
        }
    }
}

}  // namespace
}  // namespace morvane::test
