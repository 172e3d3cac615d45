// Messages in the real tshark: the length a description gives them, and the state each one starts from,
// whether it is dissected once, twice, inside another message or in a second capture of one process.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

const std::vector<std::string> K_one_pass = {};
const std::vector<std::string> K_two_passes = {"-2"};

// The protocol items of the capture as PDML gives them: their shown text and their size.
std::vector<std::string> protocol_items(const C_e2e_rig& rig) {
    const std::string pdml = rig.tshark({"-T", "pdml"}).out;
    const std::regex item(R"re(<proto name="vt" showname="([^"]*)" size="(\d+)")re");
    std::vector<std::string> items;
    for (auto it = std::sregex_iterator(pdml.begin(), pdml.end(), item); it != std::sregex_iterator(); ++it) {
        items.push_back((*it)[1].str() + "/" + (*it)[2].str());
    }
    return items;
}

// The total length frames the packet; the item covers what the body read, and what it left is said.
TEST(E2eMessageLength, ItemCoversWhatWasReadAndTheRestIsSaid) {
    T_description description{"uint8 v ;", "", T_description::K_on_udp_one_message, "uint16 size ;"};
    description.header = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                         "\nPACKET_CONTAINS_ONLY_1_MSG yes\nMSG_TOTAL_LENGTH size\n";
    // A message of 6 bytes whose body reads 4, in a packet of 7; then a body cut short by its length.
    C_e2e_rig rig({{"vt.velk", description.text()}},
                  udp_capture({hex("01 0006 09 0000 aa"), hex("02 0003 0b")}));
    EXPECT_EQ(protocol_items(rig),
              (std::vector<std::string>{"Checked vt, id: 1  /4", "Checked vt, id: 2  /3"}));
    const std::string tree = rig.tshark({"-V"}).out;
    EXPECT_NE(tree.find("error: 2 bytes NOT read into message"), std::string::npos) << tree;
    EXPECT_NE(tree.find("error: 1 bytes NOT read into packet"), std::string::npos) << tree;
    EXPECT_NE(tree.find("MISSING_DATA: not enough data to read v"), std::string::npos) << tree;
}

// A total below zero ends its message, which counts no byte, with or without a tree.
TEST(E2eMessageLength, NegativeTotalEndsItsMessageAlone) {
    T_description description{"uint8 v ;", "", "", "uint16 size ;"};
    description.header = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                         "\nMSG_TOTAL_LENGTH size - 10\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("01 0004 07"), hex("02 000e 08")}));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"-V"}}) {
        const T_tshark_result result = rig.tshark(arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out.find("Dissector bug"), std::string::npos) << result.out;
        EXPECT_NE(
            rig.trace().find("F       Unexpected exception FATAL :  MSG_TOTAL_LENGTH size - 10 gives -6, "
                             "a negative length."),
            std::string::npos);
    }
    EXPECT_EQ(rig.values("vt.v"), (std::vector<std::string>{"", "8"}));
}

struct T_revisit_case {
    const char* what;
    std::string header;
};

// Shown by its name, in the test list and in failures.
void PrintTo(const T_revisit_case& row, std::ostream* os) {
    *os << row.what;
}

class E2eRevisit : public testing::TestWithParam<T_revisit_case> {};

// What a body leaves set at its end, byte order, decoder and output level, is not where the same message
// starts when it is dissected again.
TEST_P(E2eRevisit, MessageDissectedAgainStartsAsTheFirstTime) {
    T_description description{"uint16 a ; byte_order little_endian ; decoder decoder_base64 ; output -- ;",
                              "struct T_g { uint8 n ; }"};
    description.header += GetParam().header;
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("010102"), hex("020102")}));
    for (const std::vector<std::string>& passes : {K_one_pass, K_two_passes}) {
        EXPECT_EQ(rig.values("vt.a", passes), (std::vector<std::string>{"258", "258"}))
            << (passes.empty() ? "one pass" : "two passes");
    }
}

INSTANTIATE_TEST_SUITE_P(States, E2eRevisit,
                         testing::Values(T_revisit_case{"new", ""},
                                         T_revisit_case{"restarted", "GLOBAL_DATA_TYPE T_g\n"}),
                         [](const testing::TestParamInfo<T_revisit_case>& param_info) {
                             return std::string(param_info.param.what);
                         });

// A message inside another of its protocol takes the outer one's global data, here a reference to the
// outer message itself. The outer body then fails, so it is not kept; the reference, handed on to the
// next packet, still leads to its values, once or twice.
TEST(E2eMessageState, ReferenceToAMessageThatFailedStillLeadsToIt) {
    T_description description{
        "if (id == 2) { var uint8 seen = global.prev.v ; } uint8 v ; "
        "if (id != 1) { set global.prev = this_msg ; } if (id == 7) { subproto(2) inner ; uint8 must ; }",
        "struct T_g { var msg prev = nil ; }"};
    description.header +=
        "SUBFIELD id uint8\nPARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_VALUES 7\nGLOBAL_DATA_TYPE T_g\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("070b010c"), hex("020d")}));
    for (const std::vector<std::string>& passes : {K_one_pass, K_two_passes}) {
        EXPECT_EQ(rig.values("vt.seen", passes), (std::vector<std::string>{"", "11"}))
            << (passes.empty() ? "one pass" : "two passes");
    }
}

// A value that comes from an earlier message, through the global data or a message reference, is at no
// place of this message: it is shown over no bytes, and a number computed from it covers only what this
// message holds. With a statistics tree open the earlier message ends only after this one is read.
TEST(E2eMessageState, AValueFromAnEarlierMessageIsAtNoPlaceOfThisOne) {
    T_description description{
        "if (id == 1) { uint8 pad ; uint8 number ; set global.value = number ; set global.prev = this_msg ; "
        "} "
        "else { var uint8 copy = global.value ; var uint8 by_reference = global.prev.number ; "
        "var uint8 sum = global.prev.number + id ; }",
        "struct T_g { uint8 value ; var msg prev = nil ; }"};
    description.header += "GLOBAL_DATA_TYPE T_g\nSTATISTICS \"G\" [ \"Copy\" copy ]\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("01 00 07"), hex("02")}));
    for (const std::vector<std::string>& passes : {K_one_pass, K_two_passes}) {
        std::vector<std::string> arguments = {"-T", "pdml", "-z", "G,tree"};
        arguments.insert(arguments.end(), passes.begin(), passes.end());
        const T_tshark_result result = rig.tshark(arguments);
        SCOPED_TRACE(passes.empty() ? "one pass" : "two passes");
        const std::string second_frame = result.out.substr(result.out.rfind("<packet>"));
        for (const std::string field : {"copy", "by_reference", "sum"}) {
            std::string pattern = "<field name=\"vt\\." + field;
            pattern += "\" showname=\"" + field + R"re(: (\d+)" size="(\d+)" pos="(\d+)")re";
            const std::regex item(pattern);
            std::smatch match;
            ASSERT_TRUE(std::regex_search(second_frame, match, item)) << second_frame;
            EXPECT_EQ(match[1].str(), field == "sum" ? "9" : "7");
            // The sum covers the id, the one byte of this message that it was computed from.
            EXPECT_EQ(match[2].str(), field == "sum" ? "1" : "0") << field;
            if (field == "sum") {
                EXPECT_EQ(match[3].str(), "42");
            }
        }
        EXPECT_EQ(result.out.find("ERROR"), std::string::npos) << second_frame;
        EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(All messages +2 )"))) << result.out;
        EXPECT_TRUE(std::regex_search(result.out, std::regex(R"( Copy +1 )"))) << result.out;
    }
}

// The answer sharkd gives to the request of this id.
std::string answer(const std::string& out, int id) {
    const std::string start = "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) + ",";
    const std::size_t at = out.find(start);
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

std::string frame_request(int id, int frame) {
    return "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) +
           ",\"method\":\"frame\",\"params\":{\"frame\":" + std::to_string(frame) + ",\"proto\":true}}";
}

std::string load_request(int id, const std::string& file) {
    return "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) +
           ",\"method\":\"load\",\"params\":{\"file\":\"" + file + "\"}}";
}

// Each capture that one process opens starts from the zero global data, and forgets the messages of the
// one before: here the first frame of the first capture holds two messages, that of the second one.
TEST(E2eMessageState, SecondCaptureStartsFromZeroGlobalData) {
    T_description description{"set global.count = global.count + 1 ; var uint32 n = global.count ;",
                              "struct T_g { uint32 count ; }"};
    description.header = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                         "\nPACKET_CONTAINS_ONLY_COMPLETE_MSG yes\nGLOBAL_DATA_TYPE T_g\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102"), hex("03")}));
    std::ofstream(rig.home() / "second.pcap", std::ios::binary) << udp_capture({hex("04"), hex("05")});
    const T_tshark_result result = rig.sharkd(
        {load_request(1, "in.pcap"), frame_request(2, 2), load_request(3, "second.pcap"), frame_request(4, 2),
         frame_request(5, 1), load_request(6, "in.pcap"), frame_request(7, 2)});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const int id : {1, 3, 6}) {
        EXPECT_NE(answer(result.out, id).find("\"status\":\"OK\""), std::string::npos) << result.out;
    }
    const std::vector<std::pair<int, std::string>> counts = {
        {2, "n: 3"}, {4, "n: 2"}, {5, "n: 1"}, {7, "n: 3"}};
    for (const auto& [id, count] : counts) {
        EXPECT_NE(answer(result.out, id).find("{\"l\":\"" + count + "\""), std::string::npos)
            << id << ": " << answer(result.out, id).substr(0, 300);
    }
}

}  // namespace
}  // namespace morvane::test
