// The tree builder in the real tshark: what each report of the interpreter becomes in the tree a user
// sees, in its filters and in its expert infos.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

// The lines of the protocol's subtree in the first frame of -V, without the indentation of the protocol
// item's own children and without the analyser's own bracketed lines.
std::vector<std::string> tree_lines(const C_e2e_rig& rig, const std::string& protocol_name = "Checked vt") {
    const T_tshark_result result = rig.tshark({"-V"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find("Dissector bug"), std::string::npos) << result.out;
    std::istringstream lines(result.out);
    std::vector<std::string> tree;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(protocol_name)) {
            inside = true;
        } else if (inside && !line.starts_with("    ")) {
            break;
        } else if (inside && line[line.find_first_not_of(' ')] != '[') {  // generated lines are bracketed
            tree.push_back(line.substr(4));
        }
    }
    return tree;
}

// name="vt.x" ... size="S" pos="P" of every field of the protocol, in the order of the PDML.
std::vector<std::string> pdml_spans(const C_e2e_rig& rig) {
    const std::string pdml = rig.tshark({"-T", "pdml"}).out;
    static const std::regex K_field(
        R"rx(<field name="(vt\.[a-z_]+)" showname="[^"]*" size="(\d+)" pos="(\d+)")rx");
    std::vector<std::string> spans;
    for (std::sregex_iterator it(pdml.begin(), pdml.end(), K_field), end; it != end; ++it) {
        spans.push_back((*it)[1].str() + " " + (*it)[3].str() + "+" + (*it)[2].str());
    }
    return spans;
}

std::vector<std::string> frames_matching(const C_e2e_rig& rig, const std::string& filter) {
    return rig.values("frame.number", {"-Y", filter});
}

TEST(E2eBuilder, EachValueIsAddedAsTheTypeItsFieldWasRegisteredWith) {
    const std::string types = "enum8 T_op { READ 1 WRITE 2 }\n";
    const std::string body =
        "uint16 a ; int40 c ; float32 f ; float64 d ; uint64 u ; string(2) s ; uint8{q=0.5} half ; "
        "T_op op ; T_op{q=2} scaled_op ; string{tei=string.length(this)} length_of_s ; "
        "uint8 len{name=Length} ; uint8[2] n{name=Num} ; uint8{d=hex} h ;";
    C_e2e_rig rig(
        {{"vt.velk", T_description{body, types}.text()}},
        udp_capture({hex("01 0102 fffffffffd 3fc00000 c004000000000000 ffffffffffffffff 6869 07 02 01"
                         "616263 00 09 0a0b 0c")}));
    const std::vector<std::string> wanted = {
        "id: 1",       "a: 258",        "c: -3",         "f: 1.5",    "d: -2.5",    "u: 18446744073709551615",
        "s: hi",       "half: 3.5 (7)", "op: WRITE (2)", "Length: 9", "Num[0]: 10", "Num[1]: 11",
        "h: 0xc (12)",
    };
    const std::vector<std::string> lines = tree_lines(rig);
    for (const std::string& line : wanted) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << line << " in " << ::testing::PrintToString(lines);
    }
    // Each value filters as a value of its type.
    EXPECT_EQ(frames_matching(rig,
                              "vt.a == 258 && vt.c == -3 && vt.f == 1.5 && vt.d == -2.5 && "
                              "vt.u == 18446744073709551615 && vt.s == \"hi\" && vt.half == 3.5 && "
                              "vt.op == 2 && vt.n == 11 && vt.length_of_s == 3"),
              std::vector<std::string>{"1"});
}

// A number or a symbol that the analyser would label as we would gets its label only when something shows
// it: the label must read the same in every output, and ours where the two would differ.
TEST(E2eBuilder, LabelsReadTheSameInTheTreeAndInThePdml) {
    // Symbols near the length of a label: one that the analyser labels, and one too long for a label.
    const std::string near = std::string(200, 'L');
    const std::string longer = std::string(235, 'M');
    const std::string types = "enum8 T_op { READ 1 WRITE 2 }\nenum8 T_odd { NEG -1 }\nenum8 T_long { " +
                              near + " 3 " + longer + " 4 }\n";
    const std::string body =
        "int8 a ; uint32 b ; int32 c ; int64 d ; uint16 len{name=Length} ; T_op op ; T_op{q=2} scaled ; "
        "T_op unknown ; T_odd odd ; int8{d=hex} h ; uint8{o=1} shifted ; uint8[2] n ; T_long near ; "
        "T_long longer ;";
    C_e2e_rig rig(
        {{"vt.velk", T_description{body, types}.text()}},
        udp_capture({hex("01 ff ffffffff 80000000 fffffffffffffffe 0009 02 01 07 ff fe 04 0a0b 03 04")}));
    const std::vector<std::string> wanted = {
        "a: -1",
        "b: 4294967295",
        "c: -2147483648",
        "d: -2",
        "Length: 9",
        "op: WRITE (2)",
        "scaled: WRITE (1)",
        "odd: NEG (-1)",
        "h: 0xfffffffffffffffe (-2)",
        "shifted: 5 (4)",
        "n[0]: 10",
        "n[1]: 11",
        "near: " + near + " (3)",
    };
    const std::vector<std::string> lines = tree_lines(rig);
    const std::string pdml = rig.tshark({"-T", "pdml"}).out;
    for (const std::string& line : wanted) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << line << " in " << ::testing::PrintToString(lines);
        EXPECT_NE(pdml.find("showname=\"" + line + "\""), std::string::npos) << line;
    }
    // Cut where the analyser cuts a label of ours, as a traced run cuts it, not where it cuts its own.
    const std::string cut = " [truncated]longer: " + longer.substr(0, 100);
    EXPECT_NE(rig.tshark({"-V"}).out.find(cut), std::string::npos);
    EXPECT_NE(pdml.find("showname=\"" + cut), std::string::npos);
    const auto unknown = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.starts_with("unknown: 7"); });
    ASSERT_NE(unknown, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_NE(unknown->find("unknown enum value"), std::string::npos) << *unknown;
}

// A uint64, read or computed, is its 64 bits unsigned in the tree, in the fields and in a filter; a number
// of another type made from it is signed in all three.
TEST(E2eBuilder, AUint64ReadsTheSameInTheTreeAndInTheFields) {
    const std::string body =
        "uint64 a ; var int32 b = a ; var int8 c = a ; var int64 d = a ; var float64 e = a ; "
        "var uint64 f = a ; var uint64 g = -1 ; uint64{tei=this} t ;";
    C_e2e_rig rig({{"vt.velk", T_description{body}.text()}},
                  udp_capture({hex("01 ffffffffffffffff ffffffffffffffff")}));
    const std::vector<std::string> lines = tree_lines(rig);
    const std::vector<std::string> fields = {"a", "b", "c", "d", "e", "f", "g", "t"};
    const std::vector<std::string> numbers = {
        "18446744073709551615", "-1", "-1", "-1", "-1", "18446744073709551615", "18446744073709551615", "-1"};
    for (std::size_t idx = 0; idx < fields.size(); ++idx) {
        SCOPED_TRACE(fields[idx]);
        const std::string label = fields[idx] + ": " + numbers[idx];
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.starts_with(label); }),
                  lines.end())
            << ::testing::PrintToString(lines);
        EXPECT_EQ(rig.values("vt." + fields[idx]), std::vector<std::string>{numbers[idx]});
    }
    EXPECT_EQ(frames_matching(rig, "vt.d < 0 && vt.f == 18446744073709551615 && vt.g == vt.a"),
              std::vector<std::string>{"1"});
}

// The trace names each item by the kind of value the description gave it, whatever its field became.
TEST(E2eBuilder, TheTraceNamesTheKindOfEachItemAndItsValue) {
    T_description traced{
        "uint16 a ; int40 c ; float32 f ; uint8{q=0.5} half ; T_op op ; string(2) s ; T_s t ;",
        "enum8 T_op { READ 1 WRITE 2 }\nstruct T_s { uint8 x ; }\n"};
    traced.header += "DEBUG_NO_TIME\n";
    C_e2e_rig rig({{"vt.velk", traced.text()}},
                  udp_capture({hex("01 0102 fffffffffd 3fc00000 07 02 6869 05")}));
    EXPECT_EQ(rig.tshark({"-V"}).status, 0);
    const std::string trace = rig.trace();
    for (const std::string line : {
             "bsew PROMOTION velk add item uint32 = a: 258\n",
             "cpp_dissect_morvane_add_item_uint32 proto_idx=0  field_idx=3  field_bit_size=16  value=258\n",
             "bsew PROMOTION velk add item int64 = c: -3\n",
             "cpp_dissect_morvane_add_item_int64 proto_idx=0  field_idx=4  field_bit_size=40  value=-3\n",
             "cpp_dissect_morvane_add_item_float proto_idx=0  field_idx=5  field_bit_size=32  value=1.5\n",
             "PROMOTION velk add item double = half: 3.5 (7)\n",
             "cpp_dissect_morvane_add_item_double proto_idx=0  field_idx=6  field_bit_size=8  value=3.5\n",
             "cpp_dissect_morvane_add_item_uint32 proto_idx=0  field_idx=7  field_bit_size=8  value=2\n",
             "cpp_dissect_morvane_add_item_string proto_idx=0  field_idx=8  field_bit_size=16  value=hi\n",
             "velk       add item & tree\n",
         }) {
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    }
    // A group's item is of no value kind.
    EXPECT_TRUE(std::regex_search(
        trace,
        std::regex(R"(  cpp_dissect_morvane_add_item proto_idx=0  field_idx=\d+  field_bit_size=-\d+\n)")));
}

// The trace tells what each slot adds, whether the item is shown, filtered on or seen by nobody.
TEST(E2eBuilder, TheTraceIsTheSameWhateverIsShown) {
    T_description traced{"uint16 a ; T_s t ; raw(1) r ; var uint16 v = a + 1 ;",
                         "struct T_s { uint8 x ; }\n"};
    traced.header += "DEBUG_NO_TIME\n";
    C_e2e_rig rig({{"vt.velk", traced.text()}}, udp_capture({hex("01 0102 05 ff")}));
    // Addresses change from run to run.
    const auto get_trace = [&rig] {
        return std::regex_replace(rig.trace(), std::regex("0x[0-9a-f]+"), "0x");
    };
    ASSERT_EQ(rig.tshark({"-V"}).status, 0);
    const std::string shown = get_trace();
    for (const std::string line : {"velk add item = a: 258\n", "velk       add item & tree\n",
                                   "velk add item raw data\n", "velk add item = v: 259\n"}) {
        EXPECT_NE(shown.find(line), std::string::npos) << line;
    }
    for (const std::string filter : {"vt.id", "vt.t", "frame"}) {
        ASSERT_EQ(rig.tshark({"-Y", filter}).status, 0);
        EXPECT_EQ(get_trace(), shown) << filter;
    }
}

TEST(E2eBuilder, ItemsCoverTheBytesOfTheirValues) {
    const std::string types =
        "struct T_p print (\" (%d)\", x) { uint8 x ; uint4 h ; uint4 l ; }\n"
        "struct T_back { move_position_bytes -1 ; }\n"
        "enum4 T_e { ONE 1 TWO 2 } bitfield8 T_b { T_e e ; uint4 u ; }\n";
    C_e2e_rig rig({{"vt.velk", T_description{"T_p p ; T_back b ; uint8 z ; var uint8 v = 3 ; T_b f ; "
                                             "var T_e w = f.u - 1 ; var T_e k = 1 ;",
                                             types}
                                   .text()}},
                  udp_capture({hex("01 05a7 21")}));
    EXPECT_EQ(tree_lines(rig),
              (std::vector<std::string>{"id: 1", "p (5)", "    x: 5", "    h: 10", "    l: 7", "b", "z: 167",
                                        "v: 3", "f  0x21", "    e: ONE (1)", "    u: 2", "w: ONE (1)",
                                        "k: ONE (1)"}));
    // The payload starts at byte 42. A group that moved backwards covers nothing. An enum of a bitfield
    // covers the container's byte as a number does, and so does a var enum of a packet value.
    EXPECT_EQ(pdml_spans(rig),
              (std::vector<std::string>{"vt.id 42+1", "vt.p 43+2", "vt.x 43+1", "vt.h 44+1", "vt.l 44+1",
                                        "vt.b 45+0", "vt.z 44+1", "vt.v 45+0", "vt.f 45+1", "vt.e 45+1",
                                        "vt.u 45+1", "vt.w 45+1", "vt.k 46+0"}));
    // Without a tree to show, the values of a group are still there for a filter.
    EXPECT_EQ(frames_matching(rig, "vt.x == 5 && vt.l == 7"), std::vector<std::string>{"1"});
    EXPECT_EQ(rig.values("vt.h"), std::vector<std::string>{"10"});
}

// Seen or not, a group of its own field must end on a whole byte, so that a filter finds what the tree shows.
TEST(E2eBuilder, AGroupOfBitsThatIsNoWholeByteIsFatal) {
    C_e2e_rig rig(
        {{"vt.velk", T_description{"T_n n ; uint4 c ;", "struct T_n { uint4 a ; uint8 b ; }"}.text()}},
        udp_capture({hex("01 1234")}));
    const std::vector<std::string> lines = tree_lines(rig);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines.back().starts_with("fatal: FATAL :  struct/... only with an entire byte size"))
        << ::testing::PrintToString(lines);
    EXPECT_EQ(frames_matching(rig, "vt.error_in_packet"), std::vector<std::string>{"1"});
    EXPECT_EQ(frames_matching(rig, "vt.c"), std::vector<std::string>{});
}

// A fatal error is reported as a fatal statement of its explanation is interpreted, and traced so.
TEST(E2eBuilder, AFatalErrorIsTracedAsTheFatalStatementThatReportsIt) {
    T_description traced{"uint8 a ; set nothing = a ;"};
    traced.header += "DEBUG_NO_TIME\n";
    C_e2e_rig rig({{"vt.velk", traced.text()}}, udp_capture({hex("01 02")}));
    ASSERT_EQ(rig.tshark({"-V"}).status, 0);
    const std::string trace = rig.trace();
    const std::string explanation = "FATAL :  set of an unknow variable/field (nothing) at ";
    // In this order, after the error.
    std::size_t position = trace.find("F       " + explanation);
    for (const std::string& line : std::vector<std::string>{
             "  Enter interpret_bytes sizeof_bytes=2\n",
             "  Enter frame_to_main sizeof_bits=16 last_extracted_word=fatal\n",
             "  Enter frame_to_any data_type=fatal data_name=\"" + explanation,
             "\nfatal : " + explanation,
             "  cpp_dissect_morvane_add_item proto_idx=0  field_idx=1  field_bit_size=0\n",
             "  Leave frame_to_any\n",
             "  Leave frame_to_main\n",
             "  Leave interpret_bytes\n",
         }) {
        ASSERT_NE(position, std::string::npos) << line << trace;
        position = trace.find(line, position);
    }
    EXPECT_NE(position, std::string::npos) << trace;
}

TEST(E2eBuilder, CommandsAndFailedChecksBecomeExpertInfos) {
    const std::string body =
        "if (id == 1) { chat \"c\" ; } if (id == 2) { note \"n\" ; } if (id == 3) { warning \"w\" ; } "
        "if (id == 4) { error \"e\" ; } if (id == 5) { fatal \"f\" ; } if (id == 6) { uint8{min=2:max=9} a ; "
        "} "
        "if (id == 7) { print (\"p%d\", 7) ; }";
    C_e2e_rig rig(
        {{"vt.velk", T_description{body}.text()}},
        udp_capture({hex("01"), hex("02"), hex("03"), hex("04"), hex("05"), hex("06 0a"), hex("07")}));
    EXPECT_EQ(
        rig.values("_ws.expert.severity"),
        (std::vector<std::string>{"2097152", "4194304", "6291456", "8388608", "8388608", "8388608", ""}));
    EXPECT_EQ(rig.values("_ws.expert.message"),
              (std::vector<std::string>{"chat: c", "note: n", "warning: w", "error: e", "fatal: f",
                                        "a: 10\\tERROR is > to 9", ""}));
    // Errors are found by one filter; the value in error keeps its own field too.
    EXPECT_EQ(frames_matching(rig, "vt.error_in_packet"), (std::vector<std::string>{"4", "5", "6"}));
    EXPECT_EQ(frames_matching(rig, "vt.a == 10"), (std::vector<std::string>{"6"}));
    EXPECT_EQ(frames_matching(rig, "vt.data"), (std::vector<std::string>{"1", "2", "3", "7"}));
}

TEST(E2eBuilder, PrintShowsItsTextWithoutExpertInfo) {
    C_e2e_rig rig({{"vt.velk", T_description{"print (\"p%d\", 7) ;"}.text()}}, udp_capture({hex("01")}));
    EXPECT_EQ(tree_lines(rig), (std::vector<std::string>{"id: 1", "p7"}));
}

TEST(E2eBuilder, TextsHandedToTheAnalyserAreValidUtf8) {
    C_e2e_rig rig({{"vt.velk", T_description{"string(4) s ; uint8 z ;"}.text()}},
                  udp_capture({T_bytes{0x01, 'a', 0xff, 0xfe, 'z', 0x09}}));
    const std::string json = rig.tshark({"-T", "json"}).out;
    EXPECT_EQ(json.find('\xff'), std::string::npos);
    EXPECT_NE(json.find("\"vt.s\": \"a\xef\xbf\xbd"), std::string::npos)
        << json.substr(json.find("\"vt\""), 400);
    EXPECT_NE(json.find("\"vt.z\": \"9\""), std::string::npos);
}

// A display name that is not UTF-8 is mended once for its field, and reads the same in every label that
// shows it: a value's, an array element's and a group's.
TEST(E2eBuilder, ADisplayNameThatIsNotUtf8IsMendedInEveryLabel) {
    const std::string types = "struct T_pair { uint8 x ; }\n";
    const std::string body = "uint8{name=N\xff} z ; uint8{name=E\xfe}[2] e ; T_pair{name=P\xc3} p ;";
    C_e2e_rig rig({{"vt.velk", T_description{body, types}.text()}}, udp_capture({hex("01 09 0a 0b 0c")}));
    const std::vector<std::string> lines = tree_lines(rig);
    const std::string mended = "\xef\xbf\xbd";
    for (const std::string& line : {"N" + mended + ": 9", "E" + mended + "[0]: 10", "E" + mended + "[1]: 11",
                                    "P" + mended, std::string("    x: 12")}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << line << " in " << ::testing::PrintToString(lines);
    }
}

// The error goes to the top of the tree, beside the protocol's item.
TEST(E2eBuilder, MissingDataOfACompleteMessageIsAnError) {
    C_e2e_rig rig({{"vt.velk", T_description{"uint32 a ;"}.text()}}, udp_capture({hex("01 02")}));
    const std::string out = rig.tshark({"-V"}).out;
    EXPECT_NE(out.find("\nMISSING_DATA: "), std::string::npos) << out.substr(out.find("Checked vt"));
    EXPECT_EQ(frames_matching(rig, "vt.error_in_packet"), (std::vector<std::string>{"1"}));
}

// Without the complete-message setting missing data asks for the next segment, or, when the message id
// was read but is not known, says so.
TEST(E2eBuilder, MissingDataOfAStreamWaitsForTheNextSegment) {
    T_description stream{"uint8 v ;"};
    stream.header = "PARENT_SUBFIELD tcp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) +
                    "\nMSG_TOTAL_LENGTH size\n";
    stream.head = "uint16 size ;";
    C_e2e_rig rig({{"vt.velk", stream.text()}},
                  tcp_capture({hex("01 00"), hex("04 aa 02 00"), hex("04 bb")}));
    EXPECT_EQ(rig.values("vt.v"), (std::vector<std::string>{"", "170", "187"}));
}

TEST(E2eBuilder, MissingDataAfterAnUnknownMessageIdIsShown) {
    T_description unknown{"uint32 a ;"};
    unknown.header = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + std::to_string(K_e2e_port) + "\n";
    std::string text = unknown.text();
    const std::string id = "struct T_head { byte_order big_endian ; uint8 id ;";
    text.replace(text.find(id), id.size(),
                 "enum8 T_kind { ONE 1 }\nstruct T_head { byte_order big_endian ; T_kind id ;");
    C_e2e_rig rig({{"vt.velk", text}}, udp_capture({hex("07")}));
    const std::vector<std::string> lines = tree_lines(rig);
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Did NOT recognize the message, perhaps a message segment ?"),
        lines.end())
        << ::testing::PrintToString(lines);
}

TEST(E2eBuilder, DecodedBytesAreShownFromADataSourceOfTheirOwn) {
    C_e2e_rig rig(
        {{"vt.velk",
          T_description{
              "raw{decoder=decoder_base64}(3) r ; subproto{decoder=decoder_base64}{dissector=data}(3) p ;"}
              .text()}},
        udp_capture({T_bytes{0x01, 'T', 'W', 'F', 'u', 'Y', 'W', 'J', 'j'}}));
    EXPECT_EQ(rig.values("vt.r"), (std::vector<std::string>{"4d616e"}));
    EXPECT_EQ(rig.values("data.data"), (std::vector<std::string>{"616263"}));
    const std::string hex_dump = rig.tshark({"-x", "-V"}).out;
    EXPECT_NE(hex_dump.find("Decoded data (3 bytes):"), std::string::npos) << hex_dump;
}

TEST(E2eBuilder, ACutPacketShowsWhatItHas) {
    C_e2e_rig rig({{"vt.velk", T_description{"uint8 a ; raw(900) r ; uint8 z ;"}.text()}},
                  udp_capture({[] {
                                  T_bytes bytes{0x01, 0x02};
                                  bytes.resize(903, 0);
                                  return bytes;
                              }()},
                              10));
    EXPECT_EQ(rig.values("vt.a"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(rig.values("vt.z"), (std::vector<std::string>{""}));
    EXPECT_EQ(frames_matching(rig, "vt.error_in_packet || _ws.short"), (std::vector<std::string>{"1"}));
}

// The items of a message are handed to the analyser in runs. Whichever item the analyser refuses (here
// for going past its limit of items in a tree), the message ends there as it would item by item: every
// item before it is shown as in a run without the limit, in the same groups and with the same text, none
// after it, and the analyser's error names the item refused.
TEST(E2eBuilder, AnItemRefusedByTheAnalyserEndsTheMessageWhereItStands) {
    const std::string types =
        "struct T_pair { uint8 a ; uint8{d=hex} b ; }\n"
        "bitfield8 T_bits { uint4 low ; uint4 high ; }\n";
    const std::string body =
        "T_pair[2] pair ; T_bits bits ; string(2) s ; uint8 tail ; print (\"%d\", tail) ;";
    C_e2e_rig rig({{"vt.velk", T_description{body, types}.text()}},
                  udp_capture({hex("01 0a0b 0c0d 21 6869 07")}));
    // The refusal is what the analyser takes for a dissector bug, which it must show rather than abort on.
    rig.reach_analyser_dissectors();
    static const std::regex K_field(R"rx(<field name="(vt\.[a-z_.]+)"[^>]*>)rx");
    static const std::regex K_refused(R"rx(Adding (vt\.[a-z_.]+) would put more than)rx");
    const auto fields = [&](const std::vector<std::string>& arguments) {
        const std::string pdml = rig.tshark(arguments).out;
        std::vector<std::string> found;
        for (std::sregex_iterator it(pdml.begin(), pdml.end(), K_field), end; it != end; ++it) {
            found.push_back(it->str());
        }
        std::smatch refused;
        return std::pair{found, std::regex_search(pdml, refused, K_refused) ? refused[1].str() : ""};
    };
    const auto limited = [&](int limit) {
        return fields({"-T", "pdml", "-o", "gui.max_tree_items:" + std::to_string(limit)});
    };
    const auto [all, none] = fields({"-T", "pdml"});
    ASSERT_GE(all.size(), 12U);
    ASSERT_EQ(none, "");
    // The smallest limit that lets the analyser's own items of the packet through.
    int low = 1;
    for (int high = 400; low < high;) {
        const int middle = (low + high) / 2;
        const auto [shown, refused] = limited(middle);
        if (shown.empty() && refused.empty()) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    static const std::regex K_name_and_pos(R"rx(name="([^"]*)".* pos="(\d+)")rx");
    const auto name_and_pos = [](const std::string& field) {
        std::smatch match;
        return std::regex_search(field, match, K_name_and_pos) ? match[1].str() + "@" + match[2].str()
                                                               : field;
    };
    std::set<std::size_t> refused_at;
    for (int limit = low; limit < low + static_cast<int>(all.size()); ++limit) {
        SCOPED_TRACE(limit);
        const auto [shown, refused] = limited(limit);
        ASSERT_NE(refused, "");
        ASSERT_LT(shown.size(), all.size());
        // A group still open when its member was refused has neither its size nor its summary yet.
        for (std::size_t idx = 0; idx < shown.size(); ++idx) {
            EXPECT_TRUE(shown[idx] == all[idx] || (shown[idx].find(" size=\"0\"") != std::string::npos &&
                                                   name_and_pos(shown[idx]) == name_and_pos(all[idx])))
                << shown[idx] << "\n"
                << all[idx];
        }
        EXPECT_NE(all[shown.size()].find("\"" + refused + "\""), std::string::npos) << refused;
        refused_at.insert(shown.size());
    }
    // Every item of the message was refused once: values, groups and the print's text.
    EXPECT_EQ(refused_at.size(), all.size());
}

}  // namespace
}  // namespace morvane::test
