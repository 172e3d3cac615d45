// Statistics trees in the real tshark: each sub menu is a tree that counts messages and tallies the values
// of its topics, every message with its own values and in every open tree.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

// id, then a two-byte total length, then the body.
T_bytes sized(std::uint8_t id, const std::string& body = "") {
    T_bytes message{id, 0, static_cast<std::uint8_t>(3 + body.size())};
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

T_description counted(const std::string& statistics) {
    T_description description{"raw(*) r ;"};
    description.header = "PARENT_SUBFIELD tcp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                         "\nMSG_HEADER_LENGTH 3\nMSG_TOTAL_LENGTH size\n" + statistics;
    description.head = "uint16 size ;";
    return description;
}

// "label count" at the start of a row of the tree's table.
bool has_row(const std::string& out, const std::string& label, int count) {
    return std::regex_search(out, std::regex("\n *" + label + " +" + std::to_string(count) + " "));
}

TEST(E2eStatistics, EveryOpenTreeCountsEachMessageWithItsOwnValues) {
    T_description description = counted(
        "STATISTICS \"G\" [ \"A\" [ \"Id\" id, \"Absent\" nothing ], \"B\" [ \"Size\" size ] ]\n"
        "GLOBAL_DATA_TYPE T_g\n");
    description.types = "struct T_g { uint8 n ; }";
    T_bytes packet = sized(7);
    for (const T_bytes& message : {sized(8, "x"), sized(7)}) {
        packet.insert(packet.end(), message.begin(), message.end());
    }
    C_e2e_rig rig({{"vt.velk", description.text()}}, tcp_capture({packet}));
    const T_tshark_result result = rig.tshark({"-q", "-z", "G/A,tree", "-z", "G/B,tree"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string tree_a = result.out.substr(result.out.find("G/A:"));
    const std::string tree_b = result.out.substr(result.out.find("G/B:"));
    EXPECT_TRUE(has_row(tree_a, "All messages", 3)) << tree_a;
    EXPECT_TRUE(has_row(tree_a, "7", 2)) << tree_a;
    EXPECT_TRUE(has_row(tree_a, "8", 1)) << tree_a;
    EXPECT_TRUE(has_row(tree_a, "Absent", 0)) << tree_a;  // no message read it
    EXPECT_TRUE(has_row(tree_b, "All messages", 3)) << tree_b;
    EXPECT_TRUE(has_row(tree_b, "3", 2)) << tree_b;
    EXPECT_TRUE(has_row(tree_b, "4", 1)) << tree_b;
}

// A message the header alone would frame is still read whole while its protocol's tree is open, though
// the analyser builds no protocol tree.
TEST(E2eStatistics, AnOpenTreeReadsBodiesThatNoProtocolTreeAsksFor) {
    T_description description{"uint8 kind ;"};
    description.header += "STATISTICS \"Kinds\" [ \"Kind\" kind ]\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("01 04"), hex("01 04"), hex("02 09")}));
    const T_tshark_result result = rig.tshark({"-q", "-z", "Kinds,tree"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(has_row(result.out, "All messages", 3)) << result.out;
    EXPECT_TRUE(has_row(result.out, "4", 2)) << result.out;
    EXPECT_TRUE(has_row(result.out, "9", 1)) << result.out;
}

TEST(E2eStatistics, AGroupWithoutSubMenusIsOneTreeNamedAfterIt) {
    C_e2e_rig rig({{"vt.velk", counted("STATISTICS \"Ids\" [ \"Id\" id ]\n").text()}},
                  tcp_capture({sized(5), sized(5)}));
    const T_tshark_result result = rig.tshark({"-q", "-z", "Ids,tree"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(has_row(result.out, "All messages", 2)) << result.out;
    EXPECT_TRUE(has_row(result.out, "5", 2)) << result.out;
}

}  // namespace
}  // namespace morvane::test
