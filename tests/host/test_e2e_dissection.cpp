// Packets in the real tshark: attachment to parents, messages cut across segments or by the capture,
// several messages in a packet, global data over a stream, heuristics, and the pop-ups of the handoff.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

const std::string K_on_tcp =
    "PARENT_SUBFIELD tcp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) + "\n";
const std::string K_sized = "MSG_HEADER_LENGTH 3\nMSG_TOTAL_LENGTH size\n";

// A message of the sized protocols: its id, its whole size on 16 bits, then the body.
T_bytes sized(std::uint8_t id, const T_bytes& body = {}) {
    const std::size_t size = 3 + body.size();
    T_bytes message = {id, static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

T_description sized_description(const std::string& body, const std::string& more_header = "",
                                const std::string& types = "") {
    T_description description{body, types, K_on_tcp + K_sized + more_header, "uint16 size ;"};
    return description;
}

std::vector<std::string> numbers(int count) {
    std::vector<std::string> values;
    for (int i = 1; i <= count; ++i) {
        values.push_back(std::to_string(i));
    }
    return values;
}

// Global data counts the messages: each is seen once and in order, however the stream is cut, with one
// pass or two.
TEST(E2eDissection, StreamCutAnywhereKeepsEveryMessageOnce) {
    const T_description description =
        sized_description("set global.count = global.count + 1 ; var uint32 n = global.count ; raw(*) rest ;",
                          "GLOBAL_DATA_TYPE T_g\n", "struct T_g { uint32 count ; }");
    std::mt19937 random(7);
    T_bytes stream;
    constexpr int K_count = 60;
    for (int i = 0; i < K_count; ++i) {
        T_bytes body(random() % 30, static_cast<std::uint8_t>(i));
        const T_bytes message = sized(static_cast<std::uint8_t>(i), body);
        stream.insert(stream.end(), message.begin(), message.end());
    }
    std::vector<T_bytes> segments;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t size = std::min<std::size_t>(1 + random() % 40, stream.size() - at);
        segments.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    C_e2e_rig rig({{"vt.velk", description.text()}}, tcp_capture(segments));
    for (const std::vector<std::string>& passes :
         {std::vector<std::string>{}, std::vector<std::string>{"-2"}}) {
        std::vector<std::string> seen;
        for (const std::string& cell : rig.values("vt.n", passes)) {
            for (std::size_t begin = 0; begin < cell.size();) {
                const std::size_t end = std::min(cell.find(',', begin), cell.size());
                seen.push_back(cell.substr(begin, end - begin));
                begin = end + 1;
            }
        }
        EXPECT_EQ(seen, numbers(K_count)) << (passes.empty() ? "one pass" : "two passes");
    }
}

TEST(E2eDissection, GlobalDataThatCannotBeBuiltIsReportedAndTheProtocolStays) {
    T_description description{"uint8 v ;", "struct T_g { uint8 n ; var uint8 q = 1 / n ; }"};
    description.header += "GLOBAL_DATA_TYPE T_g\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102")}));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "vt.v"});
    EXPECT_EQ(result.out, "2\n");
    EXPECT_NE(result.err.find(
                  "vt : Morvane dissector is not able to interpret the global data\n\nMore information"),
              std::string::npos)
        << result.err;
    EXPECT_NE(rig.trace().find("F       vt : Morvane dissector is not able to interpret the global data\n"),
              std::string::npos);
}

// A protocol that carries itself: each message, inner ones included, follows the one before it once.
TEST(E2eDissection, ProtocolInsideItselfCountsEachMessageOnce) {
    T_description description{
        "set global.count = global.count + 1 ; var uint32 n = global.count ; subproto(*) rest ;",
        "struct T_g { uint32 count ; }"};
    description.header +=
        "SUBFIELD id uint8\nGLOBAL_DATA_TYPE T_g\nPARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_VALUES 7\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("070701"), hex("0701")}));
    for (const std::vector<std::string>& passes :
         {std::vector<std::string>{}, std::vector<std::string>{"-2"}}) {
        EXPECT_EQ(rig.values("vt.n", passes), (std::vector<std::string>{"1,2,3", "4,5"}))
            << (passes.empty() ? "one pass" : "two passes");
    }
}

TEST(E2eDissection, TotalLengthFramesTheStreamWhateverTheBody) {
    const T_description description = sized_description("uint8 v ; if (v == 0) { var int64 q = 1 / v ; }");
    T_bytes stream = sized(1, {5, 0x63, 0x63});
    for (const T_bytes& message : {sized(2, {0, 0x63}), sized(3, {7})}) {
        stream.insert(stream.end(), message.begin(), message.end());
    }
    C_e2e_rig rig({{"vt.velk", description.text()}}, tcp_capture({stream}));
    EXPECT_EQ(rig.values("vt.id"), std::vector<std::string>{"1,2,3"});
    EXPECT_EQ(rig.values("_ws.col.Info", {"-Y", "vt"}),
              std::vector<std::string>{"50001 > 47100 [1] [2] [3]"});
    // Without a tree the same framing comes from the header alone.
    EXPECT_EQ(rig.values("_ws.col.Info"), std::vector<std::string>{"50001 > 47100 [1] [2] [3]"});
    const T_tshark_result tree = rig.tshark({"-V"});
    EXPECT_NE(tree.out.find("error: 2 bytes NOT read into message"), std::string::npos) << tree.out;
    // Every expert info of the protocol answers one filter.
    EXPECT_EQ(rig.values("frame.number", {"-Y", "vt.malformed"}), std::vector<std::string>{"1"});
}

// The Info column holds the ports, when the packet has some, then the id of every message of the frame,
// whether they come in one call or in two, as when TCP hands over a message that the frame ends and then
// the next one.
TEST(E2eDissection, InfoColumnHoldsThePortsIfAnyThenEveryMessageOfTheFrame) {
    const T_bytes first = sized(1, {5, 6, 7});
    T_bytes rest(first.begin() + 4, first.end());
    for (const T_bytes& message : {sized(2, {8}), sized(3)}) {
        rest.insert(rest.end(), message.begin(), message.end());
    }
    C_e2e_rig stream({{"vt.velk", sized_description("raw(*) rest ;").text()}},
                     tcp_capture({T_bytes(first.begin(), first.begin() + 4), rest}));

    T_description on_ethernet{"raw(*) rest ;", "",
                              "PARENT_SUBFIELD ethertype\nPARENT_SUBFIELD_VALUES 34997\n" + K_sized,
                              "uint16 size ;"};
    T_bytes both = sized(7);
    const T_bytes second = sized(8, {9});
    both.insert(both.end(), second.begin(), second.end());
    C_e2e_rig portless({{"vt.velk", on_ethernet.text()}}, ethernet_capture({sized(7), both}, 0x88b5));

    for (const std::vector<std::string>& tree :
         {std::vector<std::string>{}, std::vector<std::string>{"-V"}}) {
        EXPECT_EQ(stream.values("_ws.col.Info", tree),
                  (std::vector<std::string>{"50001 > 47100 [1] [TCP segment of a reassembled PDU]",
                                            "50001 > 47100 [1] [2] [3]"}));
        EXPECT_EQ(portless.values("_ws.col.Info", tree), (std::vector<std::string>{"[7]", "[7] [8]"}));
    }
    // A run that fills no column.
    const T_tshark_result quiet = stream.tshark({"-q", "-z", "conv,tcp"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
}

TEST(E2eDissection, ShortHeaderWaitsForTheNextSegment) {
    const T_description description = sized_description("uint8 v ;");
    C_e2e_rig rig({{"vt.velk", description.text()}}, tcp_capture({hex("01"), hex("0004"), hex("09")}));
    EXPECT_EQ(rig.values("vt.v"), (std::vector<std::string>{"", "", "9"}));
}

// A packet the capture cut is marked so when a message was cut, with a tree or without, and only then.
TEST(E2eDissection, CutByTheCaptureShowsWhatItHasAndThatItWasCut) {
    T_bytes payload = hex("0102");
    payload.resize(902, 0);
    payload.push_back(3);
    const std::string K_marker = "[Packet size limited during capture]";
    C_e2e_rig rig({{"vt.velk", T_description{"uint8 a ; raw(900) r ; uint8 z ;"}.text()}},
                  udp_capture({payload}, 10));
    EXPECT_EQ(rig.values("vt.a"), std::vector<std::string>{"2"});
    EXPECT_EQ(rig.values("vt.z"), std::vector<std::string>{""});
    EXPECT_EQ(rig.values("frame.number", {"-Y", "_ws.short"}), std::vector<std::string>{"1"});
    EXPECT_NE(rig.tshark({}).out.find(K_marker), std::string::npos);

    // Every message ended before the cut.
    C_e2e_rig whole({{"vt.velk", T_description{"uint8 a ;"}.text()}}, udp_capture({payload}, 10));
    EXPECT_EQ(whole.values("vt.a"), std::vector<std::string>{"2"});
    EXPECT_EQ(whole.values("frame.number", {"-Y", "_ws.short"}), std::vector<std::string>{});
    EXPECT_EQ(whole.tshark({}).out.find(K_marker), std::string::npos);

    // The messages kept ended where the capture cut the packet, which held more of them.
    T_bytes messages = sized(1);
    const T_bytes next = sized(2, T_bytes(20, 0));
    messages.insert(messages.end(), next.begin(), next.end());
    const T_description sized_on_udp{
        "raw(*) rest ;", "",
        "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) + "\n" + K_sized,
        "uint16 size ;"};
    C_e2e_rig stream({{"vt.velk", sized_on_udp.text()}}, udp_capture({messages}, 3));
    EXPECT_EQ(stream.values("vt.id"), std::vector<std::string>{"1"});
    EXPECT_NE(stream.tshark({}).out.find(K_marker), std::string::npos);
}

TEST(E2eDissection, MainTypeByPortAndTitle) {
    T_description description{""};
    description.header =
        "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES 47100\nPARENT_SUBFIELD_RANGE 47101 47103\n" +
        T_description::K_one_complete_message + "MSG_TITLE title\n";
    std::string text = description.text();
    text.replace(text.find("MSG_MAIN_TYPE T_msg"), 19, "MSG_FROM_MAIN_TYPE T_from\nMSG_TO_MAIN_TYPE T_to");
    text +=
        "struct T_to { T_head \"\" ; uint8 to ; var string title = \"going\" ; }\n"
        "struct T_from { T_head \"\" ; uint8 from ; var string title = \"coming\" ; }\n";
    C_e2e_rig rig({{"vt.velk", text}}, udp_capture({hex("0105")}));
    EXPECT_EQ(rig.values("vt.to"), std::vector<std::string>{"5"});
    // The title is read by the header pass, where it does not exist: the packet id is empty.
    EXPECT_EQ(rig.values("_ws.col.Info"), std::vector<std::string>{"50001 > 47100 []"});

    // Reached through its range only, no value names a port: the from type, and a pop-up.
    C_e2e_rig ranged({{"vt.velk", text}}, udp_capture({hex("0105")}, -1, 47102));
    const T_tshark_result result = ranged.tshark({"-V"});
    EXPECT_NE(result.out.find("from: 5"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("Morvane dissector is NOT able to choose between MSG_FROM_MAIN_TYPE and "
                              "MSG_TO_MAIN_TYPE."),
              std::string::npos)
        << result.err;
}

// A protocol in place of UDP gives the packet its ports, from the fields its SUBFIELD line names; a
// field that is not there leaves its port as it was.
TEST(E2eDissection, PortsComeFromTheMessage) {
    const auto text = [](const std::string& from) {
        T_description description{"", "", "", "uint16 srcp ; uint16 dstp ;"};
        description.header =
            "PARENT_SUBFIELD ip.proto\nPARENT_SUBFIELD_VALUES 17\nPARENT_SUBFIELD udp.port\n"
            "PARENT_SUBFIELD_VALUES 47100\nSUBFIELD port uint16 from " +
            from + "\n" + T_description::K_one_complete_message;
        std::string velk = description.text();
        velk.replace(velk.find("MSG_MAIN_TYPE T_msg"), 19,
                     "MSG_FROM_MAIN_TYPE T_from\nMSG_TO_MAIN_TYPE T_to");
        // The header is the one of UDP, read by the protocol that takes UDP's place.
        velk.replace(velk.find("uint8 id ; "), 11, "");
        velk.replace(velk.find("MSG_ID_FIELD_NAME id"), 20, "MSG_ID_FIELD_NAME srcp");
        return velk +
               "struct T_to { T_head \"\" ; uint8 to ; }\nstruct T_from { T_head \"\" ; uint8 from ; }\n";
    };
    C_e2e_rig rig({{"vt.velk", text("srcp dstp")}}, udp_capture({hex("05")}));
    EXPECT_EQ(rig.values("vt.dstp"), std::vector<std::string>{"47100"});
    EXPECT_EQ(rig.values("vt.to"), std::vector<std::string>{"0"});

    C_e2e_rig missing({{"vt.velk", text("srcp nowhere")}}, udp_capture({hex("05")}));
    const T_tshark_result result = missing.tshark({"-T", "fields", "-e", "vt.from"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "0\n");
    EXPECT_NE(result.err.find("NOT able to choose between MSG_FROM_MAIN_TYPE and MSG_TO_MAIN_TYPE"),
              std::string::npos);
}

TEST(E2eDissection, HeuristicTakesWhatItsFunctionAccepts) {
    T_description description{"uint8 v ;", "function bool8 mine () { uint8 magic ; return magic == 165 ; }"};
    description.header = "PARENT_HEURISTIC udp\nPARENT_HEURISTIC tcp\nHEURISTIC_FUNCTION mine\n" +
                         T_description::K_one_complete_message;
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("a501"), hex("1102"), hex("a503")}));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "vt.v"});
    EXPECT_EQ(result.out, "1\n\n3\n");
    EXPECT_EQ(result.err, "");

    // A function that gives no integer declines every packet.
    description.types = "function string mine () { return \"yes\" ; }";
    C_e2e_rig text_function({{"vt.velk", description.text()}}, udp_capture({hex("a501")}));
    EXPECT_EQ(text_function.values("vt.v"), std::vector<std::string>{""});
    EXPECT_NE(text_function.trace().find("\nF "), std::string::npos);
}

TEST(E2eDissection, OwnTableCarriesAnotherProtocolWithPacketInformation) {
    T_description outer{"subproto(*) rest ;"};
    outer.header += "SUBFIELD id uint8\n";
    T_description inner{"var uint32 port = pinfo.destport ; var uint32 number = pinfo.fd.num ;"};
    inner.name = "vu";
    inner.header = "PARENT_SUBFIELD vt.id\nPARENT_SUBFIELD_RANGE 3 4\nMANAGE_WIRESHARK_PINFO yes\n" +
                   T_description::K_one_complete_message;
    C_e2e_rig rig({{"vt.velk", outer.text()}, {"vu.velk", inner.text()}},
                  udp_capture({hex("0509"), hex("0409")}));
    EXPECT_EQ(rig.values("vu.id"), (std::vector<std::string>{"", "9"}));
    EXPECT_EQ(rig.values("vu.port"), (std::vector<std::string>{"", "47100"}));
    EXPECT_EQ(rig.values("vu.number"), (std::vector<std::string>{"", "2"}));
}

// A protocol with a SUBFIELD line offers its own heuristic list to what it carries; the heuristic of a
// protocol attached to two lists answers in both, under internal names of its own.
TEST(E2eDissection, OwnHeuristicListOffersWhatNoTableTakes) {
    T_description outer{"subproto(*) rest ;"};
    outer.header += "SUBFIELD id uint8\n";
    T_description inner{"uint8 w ;", "function bool8 mine () { uint8 magic ; return magic == 165 ; }"};
    inner.name = "vu";
    inner.header = "PARENT_HEURISTIC vt\nPARENT_HEURISTIC udp\nHEURISTIC_FUNCTION mine\n" +
                   T_description::K_one_complete_message;
    C_e2e_rig rig({{"vt.velk", outer.text()}, {"vu.velk", inner.text()}},
                  udp_capture({hex("05a509"), hex("0511")}));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "vt.id", "-e", "vu.w"});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "5\t9\n5\t\n");
    const std::string heuristics = rig.glossary({"heuristic-decodes"}).out;
    EXPECT_NE(heuristics.find("vt\tvu\tT"), std::string::npos) << heuristics;
    EXPECT_NE(heuristics.find("udp\tvu\tT"), std::string::npos) << heuristics;
}

struct T_handoff_case {
    const char* what;
    std::string header;
    std::string says;
};

// Shown by its name, in the test list and in failures.
void PrintTo(const T_handoff_case& row, std::ostream* os) {
    *os << row.what;
}

class E2eHandoff : public testing::TestWithParam<T_handoff_case> {};

// What cannot be attached is said in a pop-up; the protocol's other parents still bring it packets.
TEST_P(E2eHandoff, ReportsWhatItCannotAttachAndGoesOn) {
    T_description description{"uint8 v ;"};
    description.header = GetParam().header + description.header;
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102")}));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "vt.v"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2\n");
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Parents, E2eHandoff,
    testing::Values(
        T_handoff_case{
            "missing_table", "PARENT_SUBFIELD no.such\nPARENT_SUBFIELD_VALUES 1\n",
            "Morvane dissector did NOT succeed to attach Checked vt to its PARENT_SUBFIELD no.such "
            "(because it does NOT exist).\n\nThe given protocol will NOT be called (at least "
            "automatically).\n\n\nMore information could be available at "},
        T_handoff_case{
            "number_for_a_text_table", "PARENT_SUBFIELD media_type\nPARENT_SUBFIELD_VALUES 5\n",
            "Morvane dissector did NOT succeed to attach Checked vt to its PARENT_SUBFIELD media_type "
            "(because it takes texts, not numbers)."},
        T_handoff_case{
            "text_for_a_number_table", "PARENT_SUBFIELD tcp.port\nPARENT_SUBFIELD_VALUES \"abc\"\n",
            "Morvane dissector did NOT succeed to attach Checked vt to its PARENT_SUBFIELD tcp.port "
            "(because it does NOT take texts)."},
        T_handoff_case{
            "number_for_a_table_of_neither", "PARENT_SUBFIELD can.subdissector\nPARENT_SUBFIELD_VALUES 5\n",
            "Morvane dissector did NOT succeed to attach Checked vt to its PARENT_SUBFIELD can.subdissector "
            "(because it does NOT take numbers)."},
        T_handoff_case{
            "table_as_heuristic", "PARENT_HEURISTIC udp.port\n",
            "Morvane dissector did NOT succeed to find parent heuristic dissector udp.port (because it "
            "is NOT an heuristic dissector).\n"},
        T_handoff_case{
            "missing_heuristic", "PARENT_HEURISTIC no_such\n",
            "Morvane dissector did NOT succeed to find parent heuristic dissector no_such (because it "
            "does NOT exist).\n"},
        T_handoff_case{
            "missing_decode_as_table", "ADD_FOR_DECODE_AS_TABLE no.such\n",
            "Morvane dissector did NOT succeed to attach Checked vt to its ADD_FOR_DECODE_AS_TABLE"}),
    [](const testing::TestParamInfo<T_handoff_case>& param_info) {
        return std::string(param_info.param.what);
    });

TEST(E2eDissection, MissingSubDissectorIsReportedAndFallsBackToData) {
    C_e2e_rig rig({{"vt.velk", T_description{"subproto{dissector=no_such}(1) p ;"}.text()}},
                  udp_capture({hex("0102")}));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "data.data"});
    EXPECT_EQ(result.out, "02\n");
    EXPECT_NE(
        result.err.find("Morvane dissector did NOT succeed to find subdissector no_such (because it does NOT "
                        "exist).\n\nExplicit calls to this subdissector will NOT work.\n"),
        std::string::npos)
        << result.err;
}

// The message id is the header's; one that is empty is said in the tree, one that is missing stops the
// message before it has an item.
TEST(E2eDissection, MessageIdEmptyOrMissing) {
    T_description empty_id{"uint8 v ;"};
    std::string text = empty_id.text();
    text.replace(text.find("uint8 id ;"), 10, "uint8 size ; string(size) id ;");
    C_e2e_rig rig({{"vt.velk", text}}, udp_capture({hex("0009")}));
    const T_tshark_result result = rig.tshark({"-V"});
    EXPECT_NE(
        result.out.find("fatal: value of id (MSG_ID_FIELD_NAME) NOT found into T_head (MSG_HEADER_TYPE)"),
        std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("    v: 9\n"), std::string::npos) << result.out;

    T_description missing_id{"uint8 v ;", "", T_description::K_on_udp_one_message,
                             "if (0) { uint8 other ; }"};
    text = missing_id.text();
    text.replace(text.find("MSG_ID_FIELD_NAME id"), 20, "MSG_ID_FIELD_NAME other");
    C_e2e_rig missing({{"vt.velk", text}}, udp_capture({hex("0109")}));
    EXPECT_EQ(missing.values("frame.number", {"-Y", "vt"}), std::vector<std::string>{});
    EXPECT_NE(missing.trace().find("F       Did NOT find other (MSG_ID_FIELD_NAME)\n"), std::string::npos);
}

// A fatal error outside the interpreter ends its message, which counts no byte; the analyser goes on.
TEST(E2eDissection, MessageThatThrowsEndsAlone) {
    T_description description{"uint8 v ;"};
    description.header = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                         "\nMSG_TOTAL_LENGTH no_such_variable\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102"), hex("0304")}));
    const T_tshark_result result = rig.tshark({"-V"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("Dissector bug"), std::string::npos);
    const std::string trace = rig.trace();
    std::size_t count = 0;
    for (std::size_t at = trace.find("F       Unexpected exception "); at != std::string::npos;
         at = trace.find("F       Unexpected exception ", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << trace.substr(0, 3000);
}

TEST(E2eDissection, DecodeAsTableOffersTheProtocol) {
    T_description description{"uint8 v ;"};
    description.header += "ADD_FOR_DECODE_AS_TABLE udp.port\n";
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102")}, -1, 47200));
    EXPECT_EQ(rig.values("vt.v"), std::vector<std::string>{""});
    EXPECT_EQ(rig.values("vt.v", {"-d", "udp.port==47200,vt"}), std::vector<std::string>{"2"});
}

// The handoff runs at the protocol's own trace level: each parent in file order, its values before its
// ranges; then the init routine of the capture.
TEST(E2eDissection, HandoffTracesEachParentInOrder) {
    T_description description{"uint8 v ;"};
    description.header =
        "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_RANGE 47101 47102\nPARENT_SUBFIELD_VALUES 47100 47104\n"
        "PARENT_SUBFIELD tcp.port\nPARENT_SUBFIELD_VALUES 47105\nDEBUG_NO_TIME\n" +
        T_description::K_one_complete_message;
    C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102")}));
    EXPECT_EQ(rig.values("vt.v"), std::vector<std::string>{"2"});
    const std::string trace = rig.trace();
    std::size_t at = trace.find("\n  Enter cpp_proto_reg_handoff_morvane 0\n");
    for (const char* line :
         {"        PARENT_SUBFIELD = udp.port\n", "        PARENT_SUBFIELD_VALUE = 47100\n",
          "        PARENT_SUBFIELD_VALUE = 47104\n", "        PARENT_SUBFIELD_RANGE = 47101 - 47102\n",
          "        PARENT_SUBFIELD = tcp.port\n", "        PARENT_SUBFIELD_VALUE = 47105\n",
          "        Leave cpp_proto_reg_handoff_morvane 0\n", "  Leave cpp_proto_reg_handoff_morvane\n",
          "  Enter proto_init_routine vt\n"}) {
        ASSERT_NE(at, std::string::npos)
            << line << trace.substr(trace.find("Enter cpp_proto_reg_handoff"), 800);
        at = trace.find(line, at);
    }
    EXPECT_NE(at, std::string::npos);
}

TEST(E2eDissection, RangeAttachesEachValueAndEndsAtTheLargest) {
    T_description description{"uint8 v ;"};
    description.header =
        "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_RANGE 47101 47102\nPARENT_SUBFIELD_RANGE 9 8\n"
        "PARENT_SUBFIELD_RANGE 2147483646 2147483647\nPARENT_SUBFIELD_RANGE 65534 2147483647\n"
        "MSG_FROM_MAIN_TYPE T_msg\n" +
        T_description::K_one_complete_message;
    // The ports go up to 65535: the start-up does not go on to the two thousand millionth.
    for (const std::uint16_t port : {47100, 47101, 47102, 47103, 65533, 65535}) {
        C_e2e_rig rig({{"vt.velk", description.text()}}, udp_capture({hex("0102")}, -1, port));
        const bool attached = port == 47101 || port == 47102 || port == 65535;
        EXPECT_EQ(rig.values("vt.v"), std::vector<std::string>{attached ? "2" : ""}) << port;
    }
}

}  // namespace
}  // namespace morvane::test
