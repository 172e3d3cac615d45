#include <gtest/gtest.h>

#include "host/sub_dissector_calls.h"

namespace morvane {
namespace {

// What an inserted sub-dissector changes of the packet information is put back; the rest stays as it left it.
TEST(Sub_dissector_calls, inserted_output_leaves_the_packet_information_as_it_was) {
    static const std::uint8_t K_before[4] = {192, 0, 2, 1};
    static const std::uint8_t K_after[4] = {10, 0, 0, 1};
    packet_info pinfo{};
    pinfo.srcport = 50001;
    pinfo.desegment_len = 0;
    pinfo.match_string = "before";
    pinfo.net_src = {AT_IPv4, 4, K_before, nullptr};
    for (const bool arm : {true, false}) {
        {
            C_pinfo_temporary saved(&pinfo, arm);
            pinfo.srcport = 7;
            pinfo.desegment_len = 30;
            pinfo.match_string = "after";
            pinfo.net_src = {AT_IPv4, 4, K_after, nullptr};
            pinfo.presence_flags = PINFO_HAS_TS;  // not among what is saved
        }
        EXPECT_EQ(pinfo.srcport, arm ? 50001u : 7u);
        EXPECT_EQ(pinfo.desegment_len, arm ? 0u : 30u);
        EXPECT_STREQ(pinfo.match_string, arm ? "before" : "after");
        EXPECT_EQ(pinfo.net_src.data, arm ? K_before : K_after);
        EXPECT_EQ(pinfo.presence_flags, static_cast<guint32>(PINFO_HAS_TS));
    }
}

}  // namespace
}  // namespace morvane
