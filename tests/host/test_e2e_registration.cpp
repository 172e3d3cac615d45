// Start-up in the real tshark: the trace file, the description directory, registration of protocols
// and fields, and the descriptions that are refused without costing the analyser or their neighbours.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

const std::string K_sound = T_description{"uint8 v ;"}.text();

// A second protocol on the next port, so that it does not take the sound one's packets.
T_description neighbour(const std::string& body = "uint8 w ;", const std::string& types = "") {
    T_description description{body, types};
    description.name = "vb";
    const std::string port = std::to_string(K_e2e_port);
    description.header.replace(description.header.find(port), port.size(), std::to_string(K_e2e_port + 1));
    return description;
}

std::string replaced(std::string text, const std::string& old_text, const std::string& new_text) {
    const std::size_t at = text.find(old_text);
    EXPECT_NE(at, std::string::npos) << old_text;
    return at == std::string::npos ? text : text.replace(at, old_text.size(), new_text);
}

// Nothing else of the plugin can clash with the analyser or with another plugin.
TEST(E2eRegistration, PluginExportsOnlyItsEntryAndVersion) {
    const std::string command = std::string("nm -D --defined-only ") + MORVANE_PLUGIN_FILE;
    FILE* P_pipe = popen(command.c_str(), "r");
    ASSERT_NE(P_pipe, nullptr);
    std::vector<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, P_pipe) != nullptr) {
        std::istringstream words(line);
        std::string address, kind, name;
        words >> address >> kind >> name;
        names.push_back(name);
    }
    EXPECT_EQ(pclose(P_pipe), 0);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"plugin_register", "plugin_version", "plugin_want_major",
                                               "plugin_want_minor"}));
}

TEST(E2eRegistration, TracesTheEnvironmentThenRegistersEachFile) {
    C_e2e_rig rig({{"vt.velk", K_sound}, {"vb.velk", neighbour().text()}}, udp_capture({hex("0102")}));
    const T_tshark_result result = rig.tshark({"-Y", "vt", "-T", "fields", "-e", "_ws.col.Info"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "50001 > 47100 [1]\n");
    EXPECT_EQ(result.err, "");

    const std::string trace = rig.trace();
    const std::size_t version = trace.find("wireshark version                 = 4.");
    const std::size_t locale = trace.find("locale LC_NUMERIC     = ");
    const std::size_t dirs = trace.find("get_persdatafile_dir              = ");
    const std::size_t enter = trace.find("Enter cpp_proto_register_morvane");
    EXPECT_LT(version, dirs);
    EXPECT_LT(dirs, locale);
    EXPECT_LT(locale, enter);
    EXPECT_NE(trace.find("- compilation date                = "), std::string::npos);
    // Both files of the directory, in the order of their names; neither asks for its own trace.
    EXPECT_LT(trace.find("velk_file_name=" + rig.home().string() + "/vb.velk"),
              trace.find("velk_file_name=" + rig.home().string() + "/vt.velk"));
    EXPECT_EQ(trace.find("proto_register_protocol"), std::string::npos);
    // Nor the end of their registration: the only "Leave" is the entry's own, at the end of start-up.
    const std::size_t leave = trace.find("Leave cpp_proto_register_morvane\n");
    EXPECT_LT(trace.find("velk_file_name=" + rig.home().string() + "/vt.velk"), leave);
    EXPECT_EQ(trace.find("Leave cpp_proto_register_morvane", leave + 1), std::string::npos)
        << trace.substr(0, 3000);
    EXPECT_EQ(trace.find("Leave read_file_velk\n"), std::string::npos) << trace.substr(0, 3000);
}

TEST(E2eRegistration, ProtocolOwnTraceLevelCoversItsRegistration) {
    T_description traced{"uint8 v ;"};
    traced.header += "DEBUG\n";
    C_e2e_rig rig({{"vt.velk", traced.text()}}, udp_capture({hex("0102")}));
    EXPECT_EQ(rig.tshark({}).status, 0);
    const std::string trace = rig.trace();
    EXPECT_TRUE(std::regex_search(
        trace, std::regex(R"(\n  \d+\.\d{3} .{5}      proto_register_protocol Checked vt VT vt\n)")))
        << trace.substr(0, 2000);
    EXPECT_NE(trace.find("add_field_int(0, 2, id, 8)"), std::string::npos);
    EXPECT_NE(trace.find("proto_tap="), std::string::npos);
    for (const char* scope : {"read_file_velk", "cpp_proto_register_morvane"}) {
        EXPECT_TRUE(std::regex_search(
            trace, std::regex(std::string(R"(\n  \d+\.\d{3} .{5}( {3})?Leave )") + scope + "\n")))
            << scope << '\n'
            << trace.substr(0, 2000);
    }
}

// Every registered field, as the analyser lists them: abbreviation -> type.
std::map<std::string, std::string> registered_fields(const C_e2e_rig& rig, const std::string& prefix) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(rig.glossary({"fields"}).out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream cell_stream(line);
        for (std::string cell; std::getline(cell_stream, cell, '\t');) {
            cells.push_back(cell);
        }
        if (cells.size() > 3 && cells[0] == "F" && cells[2].starts_with(prefix)) {
            fields[cells[2]] = cells[3];
        }
    }
    return fields;
}

TEST(E2eRegistration, FieldsTakeTheTypeOfWhatTheyShow) {
    const std::string types =
        "enum8 T_op { READ 1 WRITE 2 }\n"
        "bitfield8 T_bits { uint3 plain ; uint5{q=2} scaled ; }\n"
        "struct T_pair { uint8 x ; }\n"
        "struct T_with_member { uint8 field_struct ; }\n";
    const std::string body =
        "int24 a ; uint48 b ; uint16{tef=this*1.5} c ; uint16{q=2} d ; float32 e ; float32{q=2} f ; "
        "T_op g ; int5 h ; T_bits bits ; string s ; raw(1) r ; subproto(1) p ; T_pair p1 ; T_pair p2 ; "
        "uint8 named{filter=other.name} ; T_with_member m ; struct { uint8 inner ; } holder ; "
        "T_op{q=2} op2 ; char ch ; uchar uc ;";
    C_e2e_rig rig({{"vt.velk", T_description{body, types}.text()}}, udp_capture({}));
    const std::map<std::string, std::string> fields = registered_fields(rig, "vt.");
    const std::map<std::string, std::string> wanted = {
        {"vt.data", "FT_NONE"},
        {"vt.error_in_packet", "FT_NONE"},
        {"vt.id", "FT_UINT8"},
        {"vt.a", "FT_INT32"},
        {"vt.b", "FT_UINT64"},
        {"vt.c", "FT_DOUBLE"},
        {"vt.d", "FT_INT64"},
        {"vt.e", "FT_FLOAT"},
        {"vt.f", "FT_DOUBLE"},
        {"vt.g", "FT_UINT32"},
        {"vt.h", "FT_INT32"},
        {"vt.bits", "FT_NONE"},
        {"vt.plain", "FT_UINT32"},
        {"vt.scaled", "FT_INT64"},
        {"vt.s", "FT_STRING"},
        {"vt.r", "FT_BYTES"},
        {"vt.p1", "FT_NONE"},
        {"vt.p2", "FT_NONE"},
        {"vt.x", "FT_UINT8"},
        {"vt.other.name", "FT_UINT8"},
        {"vt.m", "FT_NONE"},
        {"vt.m.field_struct", "FT_UINT8"},
        {"vt.field_struct", "FT_UINT8"},
        {"vt.inner", "FT_UINT8"},
        {"vt.holder", "FT_NONE"},
        {"vt.op2", "FT_UINT32"},
        {"vt.ch", "FT_INT8"},
        {"vt.uc", "FT_UINT8"},
        {"vt.malformed", "FT_NONE"},
    };
    for (const auto& [abbrev, type] : wanted) {
        EXPECT_EQ(fields.contains(abbrev) ? fields.at(abbrev) : "missing", type) << abbrev;
    }
    EXPECT_FALSE(fields.contains("vt.p")) << "a subproto field hands its bytes on, it has no field";
}

TEST(E2eRegistration, SubfieldGivesATableAndAHeuristicList) {
    T_description outer{"subproto(*) rest ;"};
    outer.header += "SUBFIELD id uint8\n";
    C_e2e_rig rig({{"vt.velk", outer.text()}}, udp_capture({}));
    const std::string tables = rig.glossary({"dissector-tables"}).out;
    EXPECT_NE(tables.find("vt.id\tVT id\tFT_UINT8\tBASE_DEC\tVT"), std::string::npos)
        << tables.substr(0, 300);
    const std::string prefs = rig.glossary({"defaultprefs"}).out;
    EXPECT_NE(prefs.find("#vt.try_heuristic_first: FALSE"), std::string::npos);
}

struct T_refused_case {
    std::string what;
    std::string old_text;
    std::string new_text;
    std::string says;
    std::string body = "uint8 w ;";
    std::string types{};
    std::string earlier_header{};  // header lines of a protocol vc, in a file read before
};

// Shown by its name, in the test list and in failures.
void PrintTo(const T_refused_case& row, std::ostream* os) {
    *os << row.what;
}

T_refused_case with_abbrev(const std::string& abbrev, const std::string& says) {
    return {"abbrev " + abbrev, "PROTOABBREV vb", "PROTOABBREV " + abbrev, says};
}

T_refused_case with_header(const std::string& what, const std::string& lines, const std::string& says) {
    return {what, "PROTOABBREV vb\n", "PROTOABBREV vb\n" + lines + "\n", says};
}

// Statistics trees, and the places a protocol is attached.
std::vector<T_refused_case> refused_header_cases() {
    const std::string G_A = "STATISTICS \"G\" [ \"A\" [ \"Id\" id ] ]";
    return {
        // Registered by the analyser's dissectors at their handoff, which comes before the files' protocols.
        with_header("statistics tree of the analyser", "STATISTICS \"dns\" [ \"Id\" id ]",
                    "STATISTICS dns is already taken: the statistics tree dns (DNS)."),
        with_header("statistics sub menu of the analyser", "STATISTICS \"http_req\" [ \"Id\" id ]",
                    "STATISTICS http_req is already taken: the statistics tree http_req"),
        with_header("statistics full name twice", G_A + "\nSTATISTICS \"G/A\" [ \"Id\" id ]",
                    "STATISTICS G/A is given twice in this file."),
        {"statistics of a file before", "PROTOABBREV vb\n", "PROTOABBREV vb\n" + G_A + "\n",
         "STATISTICS G/A is already taken: the statistics tree G/A of the description ", "uint8 w ;", "",
         G_A},
        with_header("heuristic parent twice", "PARENT_HEURISTIC udp\nPARENT_HEURISTIC udp",
                    "PARENT_HEURISTIC udp is given twice in this file"),
        with_header("decode as without Decode As", "ADD_FOR_DECODE_AS_TABLE wtap_encap",
                    "ADD_FOR_DECODE_AS_TABLE wtap_encap is refused by the analyser: the dissector table "
                    "wtap_encap (Wiretap encapsulation type) has no Decode As."),
    };
}

// The analyser's rules for a protocol filter name, as this version has them.
std::vector<T_refused_case> refused_rule_cases() {
    return {
        with_abbrev("and",
                    "PROTOABBREV and is refused by the analyser: it is a word of the display filters."),
        with_abbrev("any_ne",
                    "PROTOABBREV any_ne is refused by the analyser: it is a word of the display filters."),
        with_abbrev("v$b",
                    "PROTOABBREV v$b is refused by the analyser: only letters, digits, '-', '_' and single "
                    "dots between them are accepted."),
        with_abbrev("v..b", "PROTOABBREV v..b is refused by the analyser: only letters"),
        with_abbrev("v",
                    "PROTOABBREV v is refused by the analyser: a protocol filter name has at least two "
                    "characters."),
        with_abbrev("123",
                    "PROTOABBREV 123 is refused by the analyser: a protocol filter name cannot be all "
                    "decimal digits."),
        with_abbrev("0x12",
                    "PROTOABBREV 0x12 is refused by the analyser: a protocol filter name cannot start "
                    "with \"0x\""),
        with_abbrev("0B1",
                    "PROTOABBREV 0B1 is refused by the analyser: a protocol filter name cannot start with "
                    "\"0B\""),
    };
}

// What the analyser holds, or refuses by its own rules, as each of the names a main file gives it; and
// what a file repeats, or takes from a file before it. Without the check each of these ends the process
// at start-up, aborts it in strict mode, or breaks the analyser's own filters.
std::vector<T_refused_case> refused_cases() {
    std::vector<T_refused_case> cases = {
        {"taken filter name", "PROTOABBREV vb", "PROTOABBREV udp",
         "Protocol udp already exist: the protocol User Datagram Protocol (udp)."},
        {"twice the same", "PROTOABBREV vb", "PROTOABBREV vt",
         "Protocol vt already exist: the protocol Checked vt (vt) of the description "},
        {"taken name", "Checked vb", "User Datagram Protocol",
         "PROTONAME User Datagram Protocol is already taken: the protocol User Datagram Protocol (udp)."},
        {"taken short name", "PROTOSHORTNAME VB", "PROTOSHORTNAME UDP",
         "PROTOSHORTNAME UDP is already taken: the protocol User Datagram Protocol (udp)."},
        // The title of a preference module, which the analyser compares without regard to case.
        {"short name of another case", "PROTOSHORTNAME VB", "PROTOSHORTNAME can",
         "PROTOSHORTNAME can is already taken: the title of the preference module can (CAN)."},
        with_abbrev("eth_withoutfcs",
                    "PROTOABBREV eth_withoutfcs is already taken: the dissector eth_withoutfcs"),
        with_abbrev(
            "udp.port",
            "PROTOABBREV udp.port is already taken: the field udp.port (Source or Destination Port) of "
            "the protocol User Datagram Protocol (udp)."),
        with_abbrev("frame.len", "PROTOABBREV frame.len is already taken: the field frame.len"),
        with_abbrev("ip.src", "PROTOABBREV ip.src is already taken: the field ip.src"),
        // A protocol the analyser registers at its handoff, one for each Bluetooth GATT attribute.
        {"name registered at handoff", "Checked vb",
         "Bluetooth GATT Attribute Time Update Control Point (UUID 0x2a16)",
         "PROTONAME Bluetooth GATT Attribute Time Update Control Point (UUID 0x2a16) is already taken: the "
         "protocol "
         "Bluetooth GATT Attribute Time Update Control Point (UUID 0x2a16) (btgatt.uuid0x2a16)."},
        with_abbrev("btgatt.uuid0x2a16",
                    "Protocol btgatt.uuid0x2a16 already exist: the protocol Bluetooth GATT"),
        // And those it registers after every plugin's handoff.
        {"name registered after every plugin", "Checked vb", "Expert Info",
         "PROTONAME Expert Info is already taken: the protocol Expert Info (_ws.expert), which the analyser "
         "registers after every plugin."},
        with_abbrev("_ws.lua.x",
                    "PROTOABBREV _ws.lua.x is already taken: the protocol Lua Dissection (_ws.lua)"),
        with_abbrev("bootp",
                    "PROTOABBREV bootp is already taken: a former name of the protocol Dynamic Host "
                    "Configuration Protocol (dhcp)."),
        // The analyser compares the names of its preference modules without regard to case.
        with_abbrev("Gui", "PROTOABBREV Gui is already taken: the preference module gui (User Interface)."),
        {"field of the analyser", "PROTOABBREV vb", "PROTOABBREV 6lowpan.frag",
         "Field filter name 6lowpan.frag.offset is already taken: the field 6lowpan.frag.offset",
         "uint8 offset ;"},
        {"invalid field filter", "uint8 w ;", "uint8 w{filter=x..y} ;",
         "Field filter name vb.x..y is refused by the analyser: only letters"},
        {"unnamed basic field", "uint8 w ;", "uint8 \"\" ;",
         "\"\" field name is only accepted for struct, switch or bitfield types."},
        {"field_struct cycle", "uint8 w ;", "T_f f ;", "field_struct of T_f", "uint8 w ;",
         "struct T_f ; struct T_f { T_f field_struct ; }"},
        {"standard exception at load", "uint8 w ;", "var string w = string.substr (\"ab\", 5) ;",
         "Unexpected exception basic_string::substr"},
    };
    for (const std::vector<T_refused_case>& more : {refused_rule_cases(), refused_header_cases()}) {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    // The analyser's own preference modules, which are no protocols.
    for (const char* module :
         {"gui", "capture", "nameres", "extcap", "statistics", "protocols", "print", "taps"}) {
        cases.push_back(with_abbrev(module, std::string("PROTOABBREV ") + module +
                                                " is already taken: the preference module " + module + " ("));
    }
    return cases;
}

class E2eRefused : public testing::TestWithParam<T_refused_case> {};

// A refused file is named in its pop-up; the analyser, its own filters, and the sound protocol go on.
TEST_P(E2eRefused, CostsOnlyItsOwnProtocol) {
    const T_refused_case& refused = GetParam();
    const std::string bad =
        replaced(neighbour(refused.body, refused.types).text(), refused.old_text, refused.new_text);
    std::map<std::string, std::string> files = {{"vt.velk", K_sound}, {"zz.velk", bad}};
    if (!refused.earlier_header.empty()) {
        T_description earlier = neighbour();
        earlier.name = "vc";
        earlier.header += refused.earlier_header + "\n";
        files["vc.velk"] =
            replaced(earlier.text(), std::to_string(K_e2e_port + 1), std::to_string(K_e2e_port + 2));
    }
    C_e2e_rig rig(files, udp_capture({hex("0102")}));
    const T_tshark_result result =
        rig.tshark({"-Y", "udp.port == 47100 && ip.src == 192.0.2.1", "-T", "fields", "-e", "_ws.col.Info"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "50001 > 47100 [1]\n");
    EXPECT_NE(result.err.find("Morvane dissector did NOT succeed to read/interpret/register :\n" +
                              rig.home().string() + "/zz.velk \n\nThe given protocol is NOT available.\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(refused.says), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("More information could be available at "), std::string::npos);
    EXPECT_EQ(result.err.find("/vc.velk \n\nThe given protocol is NOT available."), std::string::npos)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(Names, E2eRefused, testing::ValuesIn(refused_cases()),
                         [](const testing::TestParamInfo<T_refused_case>& param_info) {
                             std::string name = param_info.param.what;
                             std::ranges::replace_if(
                                 name,
                                 [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; },
                                 '_');
                             return name;
                         });

// A later file's table, which did not exist when the file was checked: not attached, and no abort.
TEST(E2eRegistration, DecodeAsTableOfALaterFileWithoutDecodeAsIsNotAttached) {
    T_description earlier = neighbour();
    earlier.name = "va";
    earlier.header += "ADD_FOR_DECODE_AS_TABLE vt.id\n";
    T_description later{"uint8 v ;"};
    later.header += "SUBFIELD id uint8\n";
    C_e2e_rig rig({{"va.velk", earlier.text()}, {"vt.velk", later.text()}}, udp_capture({hex("0102")}));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "vt.v"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "2\n");
    EXPECT_NE(result.err.find(
                  "Morvane dissector did NOT succeed to attach Checked va to its ADD_FOR_DECODE_AS_TABLE "
                  "vt.id (because it has no Decode As)."),
              std::string::npos)
        << result.err;
}

// The analyser's rules are its own, not those of a later version or of a habit: these are all
// protocol filter names it accepts, and its filters find them.
TEST(E2eRegistration, NamesTheAnalyserAcceptsAreAccepted) {
    std::map<std::string, std::string> files;
    const std::vector<std::string> abbrevs = {"xor", "true", "Up2", "1a", "a-b.c_d"};
    for (std::size_t i = 0; i < abbrevs.size(); ++i) {
        T_description description = neighbour();
        description.name = abbrevs[i];
        files["f" + std::to_string(i) + ".velk"] =
            replaced(description.text(), std::to_string(K_e2e_port + 1), std::to_string(K_e2e_port + 1 + i));
    }
    C_e2e_rig rig(files, udp_capture({hex("0102"), hex("0304")}, -1, K_e2e_port + 3));
    EXPECT_EQ(rig.values("Up2.w", {"-Y", "Up2 && !xor && !true"}), (std::vector<std::string>{"2", "4"}));
    const T_tshark_result result = rig.glossary({"protocols"});
    for (const std::string& abbrev : abbrevs) {
        EXPECT_NE(result.out.find("\t" + abbrev + "\n"), std::string::npos) << abbrev;
    }
}

// The pop-up of a file that fails in its type definitions says where: the chain of files, the definition
// and the line, then the error. A "%" in the name is no format. The files before and after it register.
TEST(E2eRegistration, FailureInAnIncludeIsLocatedAndTheNextFileGoesOn) {
    T_description broken{"uint8 v ;"};
    broken.name = "vz";
    std::string text = replaced(broken.text(), "struct T_head { byte_order big_endian ; uint8 id ;  }\n",
                                "include vz_inc.fdesc ;\n");
    C_e2e_rig rig({{"va.velk", K_sound},
                   {"vb%d.velk", text},
                   {"vz_inc.fdesc", "struct T_head { uint8 id ;\n  uint8 a ;\n  no_such_type b ;\n}\n"},
                   {"vc.velk", neighbour().text()}},
                  udp_capture({hex("0102")}));
    const T_tshark_result result = rig.glossary({"protocols"});
    EXPECT_NE(result.out.find("\tVT\tvt\n"), std::string::npos);
    EXPECT_NE(result.out.find("\tVB\tvb\n"), std::string::npos);
    EXPECT_EQ(result.out.find("\tVZ\tvz\n"), std::string::npos);
    EXPECT_NE(result.err.find("Morvane dissector did NOT succeed to read/interpret/register :\n" +
                              rig.home().string() +
                              "/vb%d.velk \n\nThe given protocol is NOT available.\n\n"
                              "In file vz_inc.fdesc,\n included in file vb%d.velk :\n\n"
                              "Into definition of struct T_head.\nAt line 3.\n\n"
                              "FATAL :  Unexpected field type no_such_type (no_such_type) at "),
              std::string::npos)
        << result.err;
}

// Only a regular file is read as a main file, as an include is: a FIFO would hold the start-up for
// ever, so it is not even opened. The pop-up says why.
TEST(E2eRegistration, MainFileThatIsNoRegularFileIsRefusedAndSaysWhy) {
    C_e2e_rig rig({{"vt.velk", K_sound}}, udp_capture({hex("0102")}));
    ASSERT_EQ(mkfifo((rig.home() / "b.velk").c_str(), 0644), 0);
    ASSERT_TRUE(std::filesystem::create_directory(rig.home() / "d.velk"));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "_ws.col.Info"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "50001 > 47100 [1]\n");
    for (const auto& [name, kind] : {std::pair{"b.velk", "a FIFO"}, std::pair{"d.velk", "a directory"}}) {
        const std::string path = rig.home().string() + "/" + name;
        EXPECT_NE(result.err.find(path + " \n\nThe given protocol is NOT available.\n"), std::string::npos)
            << result.err;
        EXPECT_NE(
            result.err.find("Impossible to open file " + path + " : it is " + kind + ", not a regular file"),
            std::string::npos)
            << result.err;
    }
}

// Well formed UTF-8: each lead byte followed by as many continuation bytes as it announces. (Overlong
// forms and surrogates do not arise from a replacement, so they are not looked for.)
bool is_utf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t size = lead < 0x80         ? 1
                                 : lead >> 5 == 0x6  ? 2
                                 : lead >> 4 == 0xe  ? 3
                                 : lead >> 3 == 0x1e ? 4
                                                     : 0;
        if (size == 0 || at + size > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < size; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80) {
                return false;
            }
        }
        at += size;
    }
    return true;
}

// Every text the analyser is given at registration is UTF-8, as those of dissection are: a byte that is
// not is replaced, the same way. The names, compared and shown, are the replaced ones.
TEST(E2eRegistration, TextsGivenAtRegistrationAreUtf8) {
    const std::string bad = "\xff";
    const std::string shown = "\xef\xbf\xbd";  // U+FFFD
    T_description described{"uint8{name=W" + bad + "} w ; uint8{desc=D" + bad + "} x ; T_e e ;",
                            "enum8 T_e { O" + bad + "NE 5 }"};
    described.name = "vb";
    described.header += "STATISTICS \"G" + bad + "\" [ \"A" + bad + "\" [ \"I" + bad + "d\" id ] ]\n";
    described.header += "SUBFIELD s" + bad + " uint8 from w\n";
    std::string text = replaced(described.text(), "Checked vb", "Checked " + bad + " vb");
    text = replaced(text, "PROTOSHORTNAME VB", "PROTOSHORTNAME V" + bad + "B");
    // The pop-up of a second file names the texts that clash after their replacement.
    std::string twin = replaced(neighbour().text(), "Checked vb", "Checked \xfe vb");
    twin = replaced(twin, "PROTOABBREV vb", "PROTOABBREV vc");
    C_e2e_rig rig({{"vb.velk", text}, {"vc.velk", twin}}, udp_capture({hex("0102 03 05")}));

    const std::string tree_name = "G" + shown + "/A" + shown;
    const T_tshark_result result = rig.tshark({"-z", tree_name + ",tree"});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string tree = rig.tshark({"-V"}).out;
    for (const std::string& output : {result.out, result.err, tree, rig.glossary({"protocols"}).out,
                                      rig.glossary({"fields"}).out, rig.glossary({"dissector-tables"}).out}) {
        EXPECT_TRUE(is_utf8(output)) << output;
    }
    EXPECT_NE(result.out.find(" V" + shown + "B "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(tree_name + ":"), std::string::npos);
    EXPECT_NE(result.out.find(" I" + shown + "d "), std::string::npos);
    EXPECT_NE(tree.find("\nChecked " + shown + " vb"), std::string::npos) << tree;
    EXPECT_NE(tree.find("W" + shown + ": 2"), std::string::npos);
    EXPECT_NE(tree.find("e: O" + shown + "NE (5)"), std::string::npos);
    EXPECT_NE(result.err.find("PROTONAME Checked " + shown + " vb is already taken: the protocol Checked " +
                              shown + " vb (vb) of the description "),
              std::string::npos)
        << result.err;
    const std::string fields = rig.glossary({"fields"}).out;
    EXPECT_NE(fields.find("W" + shown + "\tvb.w\tFT_UINT8\tvb\t"), std::string::npos) << fields;
    EXPECT_NE(fields.find("\tvb.x\tFT_UINT8\tvb\tBASE_DEC\t0x0\tD" + shown), std::string::npos);
    EXPECT_NE(rig.glossary({"dissector-tables"}).out.find("vb.s" + shown + "\tV" + shown + "B s" + shown),
              std::string::npos);
}

TEST(E2eRegistration, TwentyOneFilesLeaveTheLastOut) {
    std::map<std::string, std::string> files;
    for (int i = 0; i < 21; ++i) {
        T_description description{""};
        description.name = "vt" + std::to_string(i) + "x";
        const std::string port = std::to_string(K_e2e_port);
        description.header.replace(description.header.find(port), port.size(),
                                   std::to_string(K_e2e_port + i));
        files[(i < 10 ? "p0" : "p") + std::to_string(i) + ".velk"] = description.text();
    }
    C_e2e_rig rig(files, udp_capture({hex("01")}));
    const T_tshark_result result = rig.glossary({"protocols"});
    EXPECT_NE(result.out.find("\tVT19X\tvt19x"), std::string::npos);
    EXPECT_EQ(result.out.find("vt20x"), std::string::npos);
    EXPECT_NE(result.err.find("/p20.velk \n\nThe given protocol is NOT available."), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("/p19.velk"), std::string::npos);
    EXPECT_NE(result.err.find("S_protocol_data[proto_idx].ws_data.P_dissect_fct (0)  == nullptr (0) "),
              std::string::npos)
        << result.err;
}

TEST(E2eTraceFile, NameAndPlaceComeFromTheEnvironment) {
    C_e2e_rig rig({{"vt.velk", K_sound}}, udp_capture({hex("0102")}));
    rig.set_env("WIRESHARK_MORVANE_DISSECTOR_TRACES_FILE", "t_{pid}_{pid}.txt");
    EXPECT_EQ(rig.values("vt.id"), std::vector<std::string>{"1"});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rig.home())) {
        names.push_back(entry.path().filename().string());
    }
    const std::regex twice_the_pid(R"(t_(\d+)_\1\.txt)");
    EXPECT_EQ(std::ranges::count_if(
                  names, [&](const std::string& name) { return std::regex_match(name, twice_the_pid); }),
              1)
        << testing::PrintToString(names);

    // A directory that does not exist: no trace, and nothing else changes.
    rig.set_env("WIRESHARK_MORVANE_DISSECTOR_TRACES_FILE", nullptr);
    rig.set_env("WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR", (rig.home() / "no_such").c_str());
    EXPECT_EQ(rig.values("vt.id"), std::vector<std::string>{"1"});
    EXPECT_FALSE(std::filesystem::exists(rig.home() / "no_such"));
}

TEST(E2eTraceFile, DefaultIsInTheCurrentDirectoryAndStartsEmpty) {
    C_e2e_rig rig(
        {{"vt.velk", K_sound}, {"wireshark_morvane_dissector_traces.txt", "left by an earlier run\n"}},
        udp_capture({hex("0102")}));
    rig.set_env("WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR", nullptr);
    EXPECT_EQ(rig.tshark({}).status, 0);
    const std::string trace = rig.trace();
    EXPECT_TRUE(trace.starts_with("        wireshark version                 = ")) << trace.substr(0, 200);
}

// The analyser gives no personal data directory here, so a current directory that cannot be written
// leaves the run without a trace, and changes nothing else.
TEST(E2eTraceFile, CurrentDirectoryThatCannotBeWrittenGivesNoTrace) {
    namespace fs = std::filesystem;
    C_e2e_rig rig({{"vt.velk", K_sound}}, udp_capture({hex("0102")}));
    rig.set_env("WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR", nullptr);
    // A first run leaves the files the rig writes the output into, which stay writable.
    EXPECT_EQ(rig.values("vt.v"), std::vector<std::string>{"2"});
    fs::remove(rig.home() / "wireshark_morvane_dissector_traces.txt");
    const fs::perms perms = fs::status(rig.home()).permissions();
    fs::permissions(rig.home(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(rig.values("vt.v"), std::vector<std::string>{"2"});
    fs::permissions(rig.home(), perms);
    EXPECT_FALSE(fs::exists(rig.home() / "wireshark_morvane_dissector_traces.txt"));
}

// The first directory of the search that holds a description gives them all, and its includes.
TEST(E2eRegistration, SearchGoesOnToTheFirstDirectoryWithADescription) {
    C_e2e_rig rig({{"vt.velk.not", K_sound}}, udp_capture({hex("0102")}));
    const std::filesystem::path empty = rig.home() / "empty";
    std::filesystem::create_directory(empty);
    rig.set_env("WIRESHARK_MORVANE_DISSECTOR_DIR", empty.c_str());
    const std::filesystem::path plugins = rig.home() / "plugins" / MORVANE_WIRESHARK_SERIES / "epan";
    std::ofstream(plugins / "vt.velk") << T_description{"T_inner inner ;", "include inner.fdesc ;"}.text();
    std::ofstream(plugins / "inner.fdesc") << "struct T_inner { uint8 v ; }\n";
    EXPECT_EQ(rig.values("vt.v"), std::vector<std::string>{"2"});
    const std::string trace = rig.trace();
    EXPECT_NE(trace.find("E       filter " + empty.string() + "/*.velk not found"), std::string::npos)
        << trace;
}

TEST(E2eRegistration, NoDescriptionAnywhereIsNoFailure) {
    C_e2e_rig rig({}, udp_capture({hex("0102")}));
    const T_tshark_result result = rig.tshark({});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace morvane::test
