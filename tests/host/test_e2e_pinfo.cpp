// Packet information variables in the real tshark.
#include <gtest/gtest.h>

#include <string>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

// Runs tshark on a description whose variables read pinfo, and compares the values it prints per
// packet with those of the generated capture. The same kind of read is then tried without
// MANAGE_WIRESHARK_PINFO, where it must end as an error in the packet.
const std::string K_reads =
    "var uint32 sp = pinfo.srcport ; var uint32 num = pinfo.fd.num ; var string ts = pinfo.fd.abs_ts ; "
    "var int64 secs = pinfo.fd.abs_ts.secs ; var string net = pinfo.net_src ; var string dl = pinfo.dl_src ; "
    "var int64 layer = pinfo.curr_layer_num ;";

TEST(E2ePinfo, AProtocolThatAsksReadsThePacketInformation) {
    T_description description{K_reads};
    description.header += "MANAGE_WIRESHARK_PINFO yes\n";
    std::string capture = udp_capture({hex("01"), hex("01")});
    // The first time stamp after 2038: its seconds do not fit 32 bits.
    const std::uint32_t late = 3000000000U;
    // The pcap file header takes 24 bytes, so the first record's seconds start at offset 24, low
    // byte first: 3000000000 is 0xb2d05e00, written 00 5e d0 b2. The second packet keeps
    // 1700000001.
    for (int idx = 0; idx < 4; ++idx) {
        capture[24 + idx] = static_cast<char>(late >> (8 * idx));
    }
    C_e2e_rig rig({{"vt.velk", description.text()}}, capture);
    const std::vector<std::string> fields = {"sp", "num", "ts", "secs", "net", "dl"};
    for (const auto& [field, wanted] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"sp", {"50001", "50001"}},
             {"num", {"1", "2"}},
             {"ts", {"3000000000.000000000", "1700000001.000000000"}},
             {"secs", {"3000000000", "1700000001"}},
             {"net", {"type=2  192.0.2.1", "type=2  192.0.2.1"}},
             {"dl", {"type=1  02:00:00:00:00:01", "type=1  02:00:00:00:00:01"}},
         }) {
        EXPECT_EQ(rig.values("vt." + field), wanted) << field;
    }
    // A field of the analyser's series, not of an older one.
    EXPECT_NE(rig.values("vt.layer"), std::vector<std::string>({"", ""}));
}

TEST(E2ePinfo, AProtocolThatDoesNotAskHasNoSuchVariables) {
    C_e2e_rig rig({{"vt.velk", T_description{"var uint32 sp = pinfo.srcport ;"}.text()}},
                  udp_capture({hex("01")}));
    EXPECT_EQ(rig.values("vt.sp"), std::vector<std::string>{""});
    // The protocol still registers: the unknown variable shows up only at dissection, so packet 1
    // matches the error filter while vt.sp stays empty.
    EXPECT_EQ(rig.values("frame.number", {"-Y", "vt.error_in_packet"}), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace morvane::test
