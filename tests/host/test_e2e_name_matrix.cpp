// The names of a description against the analyser's own: a sample of every namespace the analyser lists
// at run time, and the forms its rules refuse, in every text of a header that becomes a name. Each run
// holds a sound protocol beside the files tried, each of which fails alone or registers: tshark ends with
// status 0 (and in strict mode), its output is UTF-8, the sound protocol dissects, and the analyser's own
// filters still find its packet.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

// An oracle of its own, so that the plugin's repair of a text is not what checks it.
bool is_utf8(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xe  ? 3
                                   : (lead >> 3) == 0x1e ? 4
                                                         : 0;
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xc0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3f);
        }
        constexpr std::uint32_t K_least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < K_least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        at += length;
    }
    return true;
}

std::vector<std::vector<std::string>> rows(const std::string& text) {
    std::vector<std::vector<std::string>> table;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string>& cells = table.emplace_back();
        std::istringstream cell_stream(line);
        for (std::string cell; std::getline(cell_stream, cell, '\t');) {
            cells.push_back(cell);
        }
    }
    return table;
}

using T_names = std::map<std::string, std::set<std::string>>;

// The analyser's names by namespace, as it lists them with no description loaded.
const T_names& analyser_names() {
    static const T_names S_names = [] {
        C_e2e_rig rig({}, udp_capture({}));
        T_names names;
        for (const auto& cells : rows(rig.glossary({"protocols"}).out)) {
            if (cells.size() >= 3) {
                names["protocol name"].insert(cells[0]);
                names["protocol short name"].insert(cells[1]);
                names["protocol filter name"].insert(cells[2]);
            }
        }
        for (const auto& cells : rows(rig.glossary({"fields"}).out)) {
            if (cells.size() >= 3 && cells[0] == "F") {
                names["field"].insert(cells[2]);
            }
        }
        // Name, title, key type, [base,] protocol, whether it takes Decode As.
        for (const auto& cells : rows(rig.glossary({"dissector-tables"}).out)) {
            if (cells.size() >= 5) {
                names[cells[2].starts_with("FT_UINT")     ? "integer table"
                      : cells[2].starts_with("FT_STRING") ? "text table"
                                                          : "other table"]
                    .insert(cells[0]);
                names[cells.back().find("not supported") == std::string::npos ? "decode-as table"
                                                                              : "table without decode-as"]
                    .insert(cells[0]);
            }
        }
        for (const auto& cells : rows(rig.glossary({"heuristic-decodes"}).out)) {
            if (!cells.empty()) {
                names["heuristic list"].insert(cells[0]);
            }
        }
        for (const auto& cells : rows(rig.glossary({"defaultprefs"}).out)) {
            const std::string& line = cells.empty() ? "" : cells[0];
            const std::size_t dot = line.find('.');
            if (line.starts_with('#') && dot != std::string::npos && line.find(':') > dot && dot > 1 &&
                line.find(' ') > dot) {
                names["preference module"].insert(line.substr(1, dot - 1));
            }
        }
        // tshark lists what -z takes, one "name,kind" an indented line, on standard error; the statistics
        // trees are those of the kind "tree".
        std::istringstream statistics(rig.tshark({"-z", "help"}).err);
        for (std::string line; std::getline(statistics, line);) {
            if (line.starts_with("     ")) {
                const std::size_t comma = line.find(',');
                names[line.ends_with(",tree") ? "statistics tree" : "statistics"].insert(
                    line.substr(5, comma == std::string::npos ? std::string::npos : comma - 5));
            }
        }
        return names;
    }();
    return S_names;
}

// A few names of each namespace, the same on every run: spread over its sorted list, one word each.
std::vector<std::string> sample(const std::set<std::string>& names, std::size_t count) {
    std::vector<std::string> words;
    std::ranges::copy_if(names, std::back_inserter(words),
                         [](const std::string& name) { return name.find(' ') == std::string::npos; });
    std::vector<std::string> sampled;
    for (std::size_t i = 0; i < count && !words.empty(); ++i) {
        sampled.push_back(words[(2 * i + 1) * words.size() / (2 * count)]);
    }
    return sampled;
}

struct T_name {
    std::string text;
    std::string held_as;  // the namespace that holds it, or the rule of the analyser's that refuses it
};

// Held by the analyser whatever it has registered, or refused by its rules for a filter name.
const std::vector<T_name> K_named = {
    {"123", "all digits"},
    {"0x12", "0x prefix"},
    {"0b1", "0b prefix"},
    {"caf\xe9", "not UTF-8"},
    {"\xed\xa0\x80x", "not UTF-8"},
    {"UDP", "upper case"},
    {"v$b", "bad character"},
    {"v..b", "bad character"},
    {std::string(300, 'v'), "over-long"},
    {"and", "reserved word"},
    {"not", "reserved word"},
    {"contains", "reserved word"},
    {"udp.port", "field"},
    {"frame.len", "field"},
    {"ip.src", "field"},
    {"dns", "statistics tree"},
    {"http_req", "statistics tree"},
    {"gui", "preference module"},
    {"capture", "preference module"},
    {"nameres", "preference module"},
    {"extcap", "preference module"},
    {"statistics", "preference module"},
    {"protocols", "preference module"},
    {"print", "preference module"},
    {"taps", "preference module"},
    // The title of a protocol's preference module is its short name, which the analyser compares without
    // regard to case.
    {"dccp", "preference module title"},
    {"Tcp", "preference module title"},
    // Registered by the analyser only when it attaches its own dissectors.
    {"btgatt.uuid0x2a9b", "protocol filter name"},
};

std::vector<T_name> names_to_try() {
    std::vector<T_name> names = K_named;
    for (const auto& [kind, held] : analyser_names()) {
        for (const std::string& name : sample(held, 3)) {
            names.push_back({name, kind});
        }
    }
    return names;
}

// One text of a header that becomes a name: how a name gets there, and whose names fail the file.
struct T_header_text {
    const char* what;
    bool one_word;
    std::set<std::string> refused;
};

std::string with_header(const std::string& text, const std::string& keyword, const std::string& value) {
    const std::size_t at = text.find(keyword + " ");
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + keyword + " " + value + text.substr(end);
}

// The tried file `index`: protocol mx<index> on a port of its own, with `name` in `text`.
std::string tried_file(const std::string& text, const std::string& name, int index) {
    T_description description{"uint8 w ;", "function bool8 mine () { uint8 magic ; return magic == 9 ; }"};
    description.name = "mx" + std::to_string(index);
    const std::string port = std::to_string(K_e2e_port + 100 + index);
    const std::string on_port = "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES " + port + "\n";
    description.header = on_port + T_description::K_one_complete_message;
    // The packets of the capture never pass the heuristic: their byte after the id is 2.
    const std::string heuristic = "HEURISTIC_FUNCTION mine\n";
    std::string abbrev = description.name;
    if (text == "field filter name") {
        // A field's filter name is its protocol's and its own: udp.port is tried as port in udp.
        const std::size_t dot = name.rfind('.');
        description.body =
            "uint8 w{filter=" + (dot == std::string::npos ? name : name.substr(dot + 1)) + "} ;";
        abbrev = dot == std::string::npos ? abbrev : name.substr(0, dot);
    } else if (text == "STATISTICS") {
        description.header += "STATISTICS \"" + name + "\" [ \"Id\" id ]\n";
    } else if (text == "heuristic internal name") {
        description.header += "PARENT_HEURISTIC udp\n" + heuristic;
    } else if (text == "PARENT_SUBFIELD") {
        description.header = "PARENT_SUBFIELD " + name + "\nPARENT_SUBFIELD_VALUES " + port + "\n" +
                             T_description::K_one_complete_message;
    } else if (text == "PARENT_HEURISTIC") {
        description.header =
            "PARENT_HEURISTIC " + name + "\n" + heuristic + T_description::K_one_complete_message;
    } else if (text == "ADD_FOR_DECODE_AS_TABLE") {
        description.header += "ADD_FOR_DECODE_AS_TABLE " + name + "\n";
    }
    std::string file = with_header(description.text(), "PROTOABBREV", abbrev);
    if (text == "PROTONAME" || text == "PROTOSHORTNAME" || text == "PROTOABBREV") {
        file = with_header(file, text, name);
    } else if (text == "heuristic internal name") {
        file = with_header(file, "PROTOSHORTNAME", name);
    }
    return file;
}

// A name as a failure shows it: its bytes that are not plain text in hexadecimal, and short.
std::string shown(const std::string& name) {
    std::string text;
    for (const char c : name.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7f
                    ? std::string(1, c)
                    : std::string{'\\', 'x', "0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 15]};
    }
    return name.size() > 40 ? text + "..." : text;
}

// What every run must show, whatever the files beside the sound one do.
void expect_unharmed(const T_tshark_result& result, const char* what) {
    EXPECT_EQ(result.status, 0) << what << '\n' << result.err.substr(0, 3000);
    EXPECT_TRUE(is_utf8(result.out)) << what << ": standard output is not UTF-8";
    EXPECT_TRUE(is_utf8(result.err)) << what << ": standard error is not UTF-8";
    EXPECT_EQ((result.out + result.err).find("Dissector bug"), std::string::npos) << what;
}

class E2eNameMatrix : public testing::TestWithParam<T_header_text> {};

// A file fits in one of the 20 slots; 19 tried files and the sound one make a run.
constexpr std::size_t K_files_a_run = 19;

TEST_P(E2eNameMatrix, EachNameFailsOnlyItsOwnFile) {
    const T_header_text& text = GetParam();
    std::vector<T_name> names;
    std::set<std::string> seen;
    for (const T_name& name : names_to_try()) {
        const bool fits = text.one_word ? name.text.find(' ') == std::string::npos
                                        : name.text.find('"') == std::string::npos;
        if (fits && seen.insert(name.text).second) {
            names.push_back(name);
        }
    }
    ASSERT_GT(names.size(), 40U) << "the analyser listed too few names";
    for (std::size_t first = 0; first < names.size(); first += K_files_a_run) {
        const std::size_t end = std::min(names.size(), first + K_files_a_run);
        std::map<std::string, std::string> files = {{"vt.velk", T_description{"uint8 v ;"}.text()}};
        std::vector<std::uint16_t> ports = {K_e2e_port};
        for (std::size_t i = first; i < end; ++i) {
            const int index = static_cast<int>(i - first);
            files["mx" + std::to_string(100 + index) + ".velk"] = tried_file(text.what, names[i].text, index);
            ports.push_back(static_cast<std::uint16_t>(K_e2e_port + 100 + index));
        }
        std::string tried;
        for (std::size_t i = first; i < end; ++i) {
            tried += " mx" + std::to_string(100 + i - first) + "=" + shown(names[i].text);
        }
        SCOPED_TRACE(std::string(text.what) + ":" + tried);
        // The sound protocol's packet first, then one to each tried protocol's port.
        C_e2e_rig rig(files, udp_capture_to(ports, hex("0102")));
        const T_tshark_result fields =
            rig.tshark({"-Y", "udp.port >= " + std::to_string(K_e2e_port) + " && ip.src == 192.0.2.1", "-T",
                        "fields", "-e", "frame.number", "-e", "vt.v", "-e", "_ws.col.Protocol"});
        expect_unharmed(fields, text.what);
        std::istringstream lines(fields.out);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "1\t2\tVT") << text.what << ": the sound protocol";
        expect_unharmed(rig.glossary({"protocols"}), text.what);
        if (text.refused.contains("statistics tree")) {
            expect_unharmed(rig.tshark({"-z", "help"}), text.what);
        }
        for (std::size_t i = first; i < end; ++i) {
            const T_name& name = names[i];
            if (!text.refused.contains(name.held_as)) {
                continue;
            }
            const std::string file = rig.home().string() + "/mx" + std::to_string(100 + i - first) + ".velk";
            const std::size_t popup = fields.err.find("register :\n" + file + " \n");
            EXPECT_NE(popup, std::string::npos)
                << text.what << " " << name.text << " (" << name.held_as << ") is not refused\n"
                << fields.err.substr(0, 2000);
            // A field's name fails by the protocol part it is tried with, or by the whole.
            const std::string named = std::string(text.what) == "field filter name"
                                          ? name.text.substr(0, name.text.rfind('.'))
                                          : name.text;
            if (popup != std::string::npos && is_utf8(name.text)) {
                const std::size_t end_of_popup = fields.err.find("More information", popup);
                EXPECT_NE(fields.err.substr(popup, end_of_popup - popup).find(named), std::string::npos)
                    << text.what << ": the pop-up does not name " << named;
            }
        }
    }
}

struct T_repeated_case {
    const char* what;
    std::vector<std::string> headers;  // the lines added to each file's header, one file each
    std::set<std::size_t> refused;     // the files that fail
};

void PrintTo(const T_repeated_case& row, std::ostream* os) {
    *os << row.what;
}

class E2eRepeatedName : public testing::TestWithParam<T_repeated_case> {};

// Names a file repeats, or takes from the file before it, fail that file alone.
TEST_P(E2eRepeatedName, FailsTheFileThatRepeatsIt) {
    const T_repeated_case& row = GetParam();
    std::map<std::string, std::string> files = {{"vt.velk", T_description{"uint8 v ;"}.text()}};
    std::vector<std::uint16_t> ports = {K_e2e_port};
    for (std::size_t i = 0; i < row.headers.size(); ++i) {
        const int index = static_cast<int>(i);
        const std::string file = tried_file("PROTONAME", "Repeated " + std::to_string(i), index);
        const std::size_t types = file.find("MSG_HEADER_TYPE");
        files["mx" + std::to_string(100 + i) + ".velk"] =
            file.substr(0, types) + row.headers[i] + file.substr(types);
        ports.push_back(static_cast<std::uint16_t>(K_e2e_port + 100 + index));
    }
    C_e2e_rig rig(files, udp_capture_to(ports, hex("0102")));
    const T_tshark_result result = rig.tshark({"-T", "fields", "-e", "vt.v"});
    expect_unharmed(result, row.what);
    EXPECT_TRUE(result.out.starts_with("2\n")) << result.out;
    for (std::size_t i = 0; i < row.headers.size(); ++i) {
        const std::string popup =
            "register :\n" + rig.home().string() + "/mx" + std::to_string(100 + i) + ".velk \n";
        EXPECT_EQ(result.err.find(popup) != std::string::npos, row.refused.contains(i))
            << "file " << i << '\n'
            << result.err.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, E2eRepeatedName,
    testing::Values(
        T_repeated_case{"heuristic parent twice", {"PARENT_HEURISTIC udp\nPARENT_HEURISTIC udp\n"}, {0}},
        T_repeated_case{
            "statistics tree in two files",
            {"STATISTICS \"G\" [ \"A\" [ \"Id\" id ] ]\n", "STATISTICS \"G\" [ \"A\" [ \"Id\" id ] ]\n"},
            {1}},
        T_repeated_case{"one full name in both forms",
                        {"STATISTICS \"G\" [ \"A\" [ \"Id\" id ] ]\nSTATISTICS \"G/A\" [ \"Id\" id ]\n"},
                        {0}}),
    [](const testing::TestParamInfo<T_repeated_case>& param_info) {
        std::string name = param_info.param.what;
        std::ranges::replace(name, ' ', '_');
        return name;
    });

void PrintTo(const T_header_text& text, std::ostream* os) {
    *os << text.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, E2eNameMatrix,
    testing::Values(
        T_header_text{"PROTONAME", false, {"protocol name"}},
        T_header_text{"PROTOSHORTNAME", true, {"protocol short name", "preference module title"}},
        T_header_text{"PROTOABBREV",
                      true,
                      {"protocol filter name", "preference module", "field", "all digits", "0x prefix",
                       "0b prefix", "upper case", "bad character", "reserved word", "not UTF-8"}},
        T_header_text{"field filter name", true, {"field"}},
        T_header_text{"STATISTICS", false, {"statistics tree"}},
        T_header_text{"heuristic internal name", true, {"protocol short name", "preference module title"}},
        T_header_text{"PARENT_SUBFIELD", true, {}}, T_header_text{"PARENT_HEURISTIC", true, {}},
        T_header_text{"ADD_FOR_DECODE_AS_TABLE", true, {}}),
    [](const testing::TestParamInfo<T_header_text>& param_info) {
        std::string name = param_info.param.what;
        std::ranges::replace(name, ' ', '_');
        return name;
    });

}  // namespace
}  // namespace morvane::test
