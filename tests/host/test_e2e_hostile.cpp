// Hostile packets in the real tshark: a protocol that carries itself as deep as the bytes go, and
// sub-dissectors that throw. The run ends by itself, with status 0, and with no sanitizer report in a
// sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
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
        "PARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_VALUES 3\n" +
        T_description::K_on_udp_one_message.substr(T_description::K_on_udp_one_message.find("PACKET"));
    for (const std::string field_type : {"subproto", "insproto"}) {
        T_description outer{field_type + "{dissector=ip}(3) p ; " + field_type + "(2) q ; uint8 z ;"};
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

}  // namespace
}  // namespace morvane::test
