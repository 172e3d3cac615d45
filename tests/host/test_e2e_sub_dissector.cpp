// Sub-dissector calls in the real tshark: which dissector takes the bytes of a subproto or insproto field,
// and what an inserted one may change.
#include <gtest/gtest.h>

#include <string>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

// vt hands its bytes after the id on; vu takes the ids 3 of vt's table, vw what its heuristic accepts.
std::map<std::string, std::string> carried_protocols(const std::string& field_type = "subproto") {
    T_description outer{field_type + "(*) rest ;"};
    outer.header += "SUBFIELD id uint8\n";
    T_description by_table{"uint8 t ;"};
    by_table.name = "vu";
    by_table.header =
        "PARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_VALUES 3\n" + T_description::K_one_complete_message;
    T_description by_heuristic{"uint8 h ;", "function bool8 mine () { uint8 magic ; return magic == 9 ; }"};
    by_heuristic.name = "vw";
    by_heuristic.header =
        "PARENT_HEURISTIC vt\nHEURISTIC_FUNCTION mine\n" + T_description::K_one_complete_message;
    return {{"vt.velk", outer.text()}, {"vu.velk", by_table.text()}, {"vw.velk", by_heuristic.text()}};
}

std::vector<std::string> takers(const C_e2e_rig& rig, const std::vector<std::string>& options = {}) {
    std::vector<std::string> arguments = {"-e", "vu.t", "-e", "vw.h", "-e", "data.len"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<std::string> command = {"-T", "fields"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> rows;
    std::istringstream lines(rig.tshark(command).out);
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(line);
    }
    return rows;
}

TEST(E2eSubDissector, TableThenHeuristicsThenDataUnlessHeuristicsComeFirst) {
    // id 3 and 5, each with a first byte the heuristic accepts (9) and one it refuses (7).
    C_e2e_rig rig(carried_protocols(),
                  udp_capture({hex("03 09 01"), hex("03 07 01"), hex("05 09 01"), hex("05 07 01")}));
    EXPECT_EQ(takers(rig), (std::vector<std::string>{"1\t\t", "1\t\t", "\t1\t", "\t\t2"}));
    EXPECT_EQ(takers(rig, {"-o", "vt.try_heuristic_first:TRUE"}),
              (std::vector<std::string>{"\t1\t", "1\t\t", "\t1\t", "\t\t2"}));
}

// The trace follows the choice: each value with its text, the heuristics, the fallback, then the result.
TEST(E2eSubDissector, TheTraceFollowsTheChoiceOfTheDissector) {
    std::map<std::string, std::string> files = carried_protocols();
    files["vt.velk"].insert(files["vt.velk"].find("MSG_HEADER_TYPE"), "DEBUG_NO_TIME\n");
    C_e2e_rig rig(files, udp_capture({hex("05 07 01")}));
    EXPECT_EQ(rig.tshark({"-V"}).status, 0);
    const std::string trace = rig.trace();
    std::size_t at = 0;
    for (const std::string line : {
             "        call_subdissector_or_data 16\n",
             "        subdissector try *P_value_x=5\n",
             "        subdissector try heuristic\n",
             "        subdissector not found ?\n",
             "        result=2  offset=0 (was 0)  len=0 (was 0)\n",
         }) {
        at = trace.find(line, at);
        ASSERT_NE(at, std::string::npos)
            << line << trace.substr(trace.find("call_subdissector_or_data"), 2000);
    }
}

// A text table is asked with the text of the first "from" field the message read; an absent one is skipped.
TEST(E2eSubDissector, ATextTableIsAskedWithTheFirstFromFieldTheMessageHas) {
    T_description outer{"string(2) b ; subproto(*) rest ;"};
    outer.header += "SUBFIELD kind string from a b\n";
    T_description by_text{"uint8 t ;"};
    by_text.name = "vu";
    by_text.header =
        "PARENT_SUBFIELD vt.kind\nPARENT_SUBFIELD_VALUES \"ok\"\n" + T_description::K_one_complete_message;
    C_e2e_rig rig({{"vt.velk", outer.text()}, {"vu.velk", by_text.text()}},
                  udp_capture({hex("01 6f6b 05 06"), hex("01 6e6f 05 06")}));  // "ok", then "no"
    EXPECT_EQ(rig.values("vu.t"), (std::vector<std::string>{"6", ""}));
    EXPECT_EQ(rig.values("data.len"), (std::vector<std::string>{"", "2"}));
}

TEST(E2eSubDissector, ADissectorNamedByTheFieldTakesExactlyItsBytes) {
    T_description outer{"subproto{dissector=data}(2) p ; uint8 z ;"};
    outer.header += "SUBFIELD id uint8\n";
    C_e2e_rig rig({{"vt.velk", outer.text()}}, udp_capture({hex("03 0a0b 0c")}));
    EXPECT_EQ(rig.values("data.data"), std::vector<std::string>{"0a0b"});
    EXPECT_EQ(rig.values("vt.z"), std::vector<std::string>{"12"});
}

// An inserted protocol sets the Info column and the ports for nothing; a carried one keeps its changes.
TEST(E2eSubDissector, InsertedOutputLeavesTheColumnsAndPacketInformation) {
    for (const auto& [field_type, info] : std::vector<std::pair<std::string, std::string>>{
             {"insproto", "50001 > 47100 [3]"}, {"subproto", "50001 > 47100 [1]"}}) {
        C_e2e_rig rig(carried_protocols(field_type), udp_capture({hex("03 01")}));
        EXPECT_EQ(rig.values("_ws.col.Info"), std::vector<std::string>{info}) << field_type;
        EXPECT_EQ(rig.values("vu.t"), std::vector<std::string>{""}) << field_type;  // vu reads past the byte
    }
}

TEST(E2eSubDissector, ANonFatalErrorOfTheSubDissectorIsShownAndTheMessageGoesOn) {
    C_e2e_rig rig({{"vt.velk", T_description{"insproto{dissector=ip}(3) p ; uint8 z ;"}.text()}},
                  udp_capture({hex("01 450000 09")}));
    const T_tshark_result result = rig.tshark({"-V"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("Dissector bug"), std::string::npos);
    EXPECT_NE(result.out.find("Malformed Packet"), std::string::npos) << result.out;
    EXPECT_EQ(rig.values("vt.z"), std::vector<std::string>{"9"});
}

// IPv4 from 10.1.1.1 to 10.1.1.2, UDP from 7000 to 7001, with 3 bytes.
const std::string K_inner_ip = "4500001f 00000000 4011 0000 0a010101 0a010102 1b58 1b59 000b 0000 616263";

// The analyser runs a carried protocol whether or not it shows a tree: without one (the packet list, a
// tap that needs none) the carried protocol still writes its columns and opens its conversation, however
// deep in the description the field that carries it stands. An inserted one writes no column.
TEST(E2eSubDissector, WithoutATreeTheCarriedProtocolStillWritesItsColumnsAndFeedsTheTaps) {
    struct T_row {
        std::string body;
        std::string types;
        std::string list;
    };
    const std::string K_carried_list = "UDP 74 7000 → 7001 Len=3\n";
    for (const T_row& row : std::vector<T_row>{
             {"subproto{dissector=ip}(*) inner ;", "", K_carried_list},
             {"T_sw(id) s ;",
              "function void hand () { subproto{dissector=ip}(*) p ; } struct T_in { call hand () ; } "
              "switch T_sw uint8 { case 1 : T_in in ; default : raw(*) r ; }",
              K_carried_list},
             {"if (id == 1) { insproto{dissector=ip}(*) inner ; } else { raw(*) r ; }", "",
              "VT 74 50001 > 47100 [1]\n"},
         }) {
        SCOPED_TRACE(row.body);
        C_e2e_rig rig({{"vt.velk", T_description{row.body, row.types}.text()}},
                      udp_capture({hex("01" + K_inner_ip)}));
        const T_tshark_result list = rig.tshark({});
        EXPECT_NE(list.out.find(row.list), std::string::npos) << list.out << list.err;
        const T_tshark_result conversations = rig.tshark({"-q", "-z", "conv,ip"});
        EXPECT_NE(conversations.out.find("10.1.1.1             <-> 10.1.1.2"), std::string::npos)
            << conversations.out;
    }
}

}  // namespace
}  // namespace morvane::test
