// Every description that the documents show is loaded by the real tshark, and run over the packets
// shown with it, so that no page can tell of a language the plugin no longer reads; and no link of
// theirs leads nowhere.
//
// Each code block of docs/*.md is fenced, and the first word of its fence's info string says what it
// holds; a block there that is indented, or fenced without a word, fails, so that no description
// escapes. README.md's fenced blocks follow the same words and the same rule. The words, and what is done
// with the block:
//
//   velk               a description. Holding PROTO_TYPE_DEFINITIONS, it is a whole main file; else
//                      definitions, put after the header of a small main file. It must load: no
//                      pop-up, no error in the trace, the protocol registered.
//   velk statements    statements: the body of that small file's message.
//   velk continued     more of the description before it, which it becomes: header keywords go
//                      before PROTO_TYPE_DEFINITIONS, anything else at the end.
//   velk ... refused TEXT
//                      must be refused, by a pop-up that holds TEXT (TEXT may be left out).
//   packets            bytes for the description before: one packet a line, in hexadecimal digits
//                      and "texts" (with \r \n \t \" \\ in them); a # outside a text ends a line. They go
//                      where the first PARENT_SUBFIELD and its first value say (udp.port, tcp.port as one
//                      stream, ethertype), or, with PARENT_HEURISTIC, to a port of that transport.
//   tree               what tshark -V -O PROTOABBREV shows of those packets: in each packet that
//                      shows the protocol, from its first line to the end of the packet; the packets
//                      apart by an empty line.
//
// Any other word (sh, text, ...) is a block that is not run. The links of the same pages to the
// project's files lead to files that exist, and their anchors to headings of them.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

bool blank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

std::string rstrip(std::string text) {
    text.erase(text.find_last_not_of(" \t\n") + 1);
    return text;
}

struct T_block {
    int line;  // of the opening fence, from 1
    std::vector<std::string> info;
    std::string text;
};

// The fenced blocks of a markdown text. A fence without an info string is reported through `unsaid` (by
// its line), and so is an indented block when `every_block` holds.
std::vector<T_block> code_blocks(const std::string& markdown, bool every_block, std::vector<int>& unsaid) {
    const std::vector<std::string> lines = lines_of(markdown);
    std::vector<T_block> blocks;
    bool after_blank = true;
    bool in_list = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("```")) {
            T_block block{static_cast<int>(i + 1), words_of(line.substr(3)), ""};
            for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) {
                block.text += lines[i] + "\n";
            }
            if (block.info.empty()) {
                unsaid.push_back(block.line);
            }
            blocks.push_back(block);
            after_blank = false;
            continue;
        }
        // Four blanks after an empty line open a code block, unless they carry on an item of a list.
        if (every_block && after_blank && !in_list && line.starts_with("    ") && !blank(line)) {
            unsaid.push_back(static_cast<int>(i + 1));
            while (i + 1 < lines.size() && (lines[i + 1].starts_with("    ") || blank(lines[i + 1]))) {
                ++i;
            }
        }
        if (!blank(line) && !line.starts_with(" ")) {
            in_list = line.starts_with("- ") || line.starts_with("* ") ||
                      (std::isdigit(static_cast<unsigned char>(line[0])) &&
                       line.find(". ") != std::string::npos && line.find(". ") < 4);
        }
        after_blank = blank(line);
    }
    return blocks;
}

std::string line_value(const std::string& description, const std::string& keyword) {
    for (const std::string& line : lines_of(description)) {
        if (line.starts_with(keyword + " ")) {
            return rstrip(line.substr(keyword.size() + 1));
        }
    }
    return "";
}

bool header_keyword(const std::string& word) {
    for (const char c : word) {
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) &&
            c != '_') {
            return false;
        }
    }
    return !word.empty();
}

// `addition` into `description`: its header keywords before PROTO_TYPE_DEFINITIONS, else at the end.
std::string continued(const std::string& description, const std::string& addition) {
    std::string first_word;
    for (const std::string& line : lines_of(addition)) {
        const std::vector<std::string> words = words_of(line);
        if (!words.empty() && !words[0].starts_with("#")) {
            first_word = words[0];
            break;
        }
    }
    const std::size_t types = description.find("\nPROTO_TYPE_DEFINITIONS");
    if (!header_keyword(first_word) || types == std::string::npos) {
        return description + addition;
    }
    std::string joined = description;
    return joined.insert(types + 1, addition);
}

// One packet of a `packets` block, or nullopt with `error` said.
std::optional<T_bytes> packet_bytes(const std::string& line, std::string& error) {
    const std::map<char, char> escapes = {{'r', '\r'}, {'n', '\n'}, {'t', '\t'}, {'"', '"'}, {'\\', '\\'}};
    T_bytes bytes;
    std::string digits;
    for (std::size_t at = 0; at < line.size() && line[at] != '#'; ++at) {
        const char c = line[at];
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits.push_back(c);
            if (digits.size() == 2) {
                bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits, nullptr, 16)));
                digits.clear();
            }
            continue;
        }
        if (!digits.empty() || (c != ' ' && c != '\t' && c != '"')) {
            error = digits.empty() ? std::string("not a hexadecimal digit: ") + c : "half a byte";
            return std::nullopt;
        }
        if (c != '"') {
            continue;
        }
        for (++at; at < line.size() && line[at] != '"'; ++at) {
            char text = line[at];
            if (text == '\\' && at + 1 < line.size()) {
                if (!escapes.contains(line[++at])) {
                    error = "unknown escape \\" + line.substr(at, 1);
                    return std::nullopt;
                }
                text = escapes.at(line[at]);
            }
            bytes.push_back(static_cast<std::uint8_t>(text));
        }
        if (at == line.size()) {
            error = "a text without its closing \"";
            return std::nullopt;
        }
    }
    if (!digits.empty()) {
        error = "half a byte";
        return std::nullopt;
    }
    return bytes;
}

// The capture that takes `packets` where the description says its protocol is found; "" when it says
// nowhere that is known here.
std::string capture_for(const std::string& description, const std::vector<T_bytes>& packets) {
    const std::string table = line_value(description, "PARENT_SUBFIELD");
    const std::vector<std::string> values = words_of(line_value(description, "PARENT_SUBFIELD_VALUES"));
    const std::string heuristic = line_value(description, "PARENT_HEURISTIC");
    if (table.empty() && (heuristic == "udp" || heuristic == "tcp")) {
        return heuristic == "udp" ? udp_capture(packets) : tcp_capture(packets);
    }
    if (values.empty()) {
        return "";
    }
    const auto value = static_cast<std::uint16_t>(std::stoul(values[0], nullptr, 0));
    if (table == "udp.port") {
        return udp_capture(packets, -1, value);
    }
    if (table == "tcp.port") {
        return tcp_capture(packets, value);
    }
    if (table == "ethertype") {
        return ethernet_capture(packets, value);
    }
    return "";
}

// What `tree` blocks are compared with: each packet's lines from the first that starts with `title`.
std::string shown_tree(const std::string& verbose, const std::string& title) {
    std::string shown;
    bool inside = false;
    for (const std::string& line : lines_of(verbose)) {
        if (blank(line)) {
            inside = false;
            continue;
        }
        if (!inside && line.starts_with(title)) {
            inside = true;
            if (!shown.empty()) {
                shown += "\n";
            }
        }
        if (inside) {
            shown += rstrip(line) + "\n";
        }
    }
    return shown;
}

std::string trace_errors(const std::string& trace) {
    std::string errors;
    for (const std::string& line : lines_of(trace)) {
        if (line.starts_with("E") || line.starts_with("F")) {
            errors += line + "\n";
        }
    }
    return errors;
}

// The blocks of one document, in order: each description is loaded, its packets run, its tree compared.
class C_document_run {
public:
    explicit C_document_run(std::string document) : A_document(std::move(document)) {}

    void block(const T_block& block) {
        const std::string& kind = block.info.empty() ? "" : block.info[0];
        const std::string where = A_document + ":" + std::to_string(block.line);
        SCOPED_TRACE(where);
        if (kind == "velk") {
            description(block);
        } else if (kind == "packets") {
            packets(block);
        } else if (kind == "tree") {
            if (!A_verbose) {
                ADD_FAILURE() << "a tree with no packets before it";
                return;
            }
            EXPECT_EQ(*A_verbose, rstrip(block.text) + "\n") << "the tree shown is not the tree given";
        }
    }

private:
    void description(const T_block& block) {
        A_verbose.reset();
        std::vector<std::string> words(block.info.begin() + 1, block.info.end());
        auto take = [&words](const std::string& word) {
            if (!words.empty() && words[0] == word) {
                words.erase(words.begin());
                return true;
            }
            return false;
        };
        const bool is_statements = take("statements");
        const bool is_continued = take("continued");
        const bool is_refused = take("refused");
        std::string refusal;
        for (const std::string& word : words) {
            refusal += (refusal.empty() ? "" : " ") + word;
        }
        if (!is_refused && !words.empty()) {
            ADD_FAILURE() << "unknown words after velk: " << refusal;
            return;
        }
        if (is_continued) {
            if (A_description.empty()) {
                ADD_FAILURE() << "continues no description";
                return;
            }
            A_description = continued(A_description, block.text);
        } else if (is_statements) {
            A_description = T_description{.body = block.text}.text();
        } else if (block.text.find("PROTO_TYPE_DEFINITIONS") != std::string::npos) {
            A_description = block.text;
        } else {
            A_description = T_description{.body = "", .types = block.text}.text();
        }
        A_rig.reset();
        A_rig = std::make_unique<C_e2e_rig>(std::map<std::string, std::string>{{"shown.velk", A_description}},
                                            udp_capture({}));
        const T_tshark_result result = A_rig->glossary({"protocols"});
        const std::string abbrev = line_value(A_description, "PROTOABBREV");
        const bool registered = result.out.find("\t" + abbrev + "\n") != std::string::npos;
        if (is_refused) {
            EXPECT_NE(result.err.find("did NOT succeed"), std::string::npos)
                << "loaded, yet shown as refused";
            EXPECT_NE(result.err.find(refusal), std::string::npos) << "refused otherwise:\n" << result.err;
            return;
        }
        EXPECT_EQ(result.err, "") << A_description;
        EXPECT_EQ(trace_errors(A_rig->trace()), "") << A_description;
        EXPECT_TRUE(registered) << abbrev << " is not registered:\n" << A_description;
    }

    void packets(const T_block& block) {
        if (A_rig == nullptr) {
            ADD_FAILURE() << "packets for no description";
            return;
        }
        std::vector<T_bytes> packets;
        for (const std::string& line : lines_of(block.text)) {
            if (blank(line.substr(0, line.find('#')))) {
                continue;
            }
            std::string error;
            const std::optional<T_bytes> bytes = packet_bytes(line, error);
            if (!bytes) {
                ADD_FAILURE() << error << " in " << line;
                return;
            }
            packets.push_back(*bytes);
        }
        const std::string capture = capture_for(A_description, packets);
        if (capture.empty()) {
            ADD_FAILURE() << "the description says no PARENT_SUBFIELD these packets can be given to";
            return;
        }
        A_rig = std::make_unique<C_e2e_rig>(std::map<std::string, std::string>{{"shown.velk", A_description}},
                                            capture);
        const T_tshark_result result = A_rig->tshark({"-V", "-O", line_value(A_description, "PROTOABBREV")});
        EXPECT_EQ(result.err, "");
        A_verbose = shown_tree(result.out, line_value(A_description, "PROTONAME"));
    }

    std::string A_document;
    std::string A_description;
    std::unique_ptr<C_e2e_rig> A_rig;
    std::optional<std::string> A_verbose;
};

std::vector<std::string> documents() {
    std::vector<std::string> names = {"README.md"};
    for (const fs::directory_entry& entry : fs::directory_iterator(K_source_dir / "docs")) {
        if (entry.path().extension() == ".md") {
            names.push_back("docs/" + entry.path().filename().string());
        }
    }
    return names;
}

class E2eDocuments : public testing::TestWithParam<std::string> {};

TEST_P(E2eDocuments, EveryDescriptionLoadsAndGivesItsTree) {
    const std::string& document = GetParam();
    std::vector<int> unsaid;
    const std::vector<T_block> blocks =
        code_blocks(read_file(K_source_dir / document), document.starts_with("docs/"), unsaid);
    for (const int line : unsaid) {
        ADD_FAILURE() << document << ":" << line
                      << ": a code block must be fenced, with a word that says what it holds";
    }
    C_document_run run(document);
    for (const T_block& block : blocks) {
        run.block(block);
    }
}

// The anchor a heading gets: in lower case, without what is neither a letter, a digit, a blank, "-" nor
// "_", the blanks made "-".
std::string anchor_of(const std::string& heading) {
    std::string anchor;
    for (const char c : heading.substr(heading.find_first_not_of('#'))) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
            anchor.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else if (c == ' ' && !anchor.empty()) {
            anchor.push_back('-');
        }
    }
    return anchor;
}

// The lines of a page outside its fenced blocks.
std::vector<std::string> prose_of(const std::string& markdown) {
    std::vector<std::string> prose;
    bool fenced = false;
    for (const std::string& line : lines_of(markdown)) {
        fenced = line.starts_with("```") ? !fenced : fenced;
        if (!fenced && !line.starts_with("```")) {
            prose.push_back(line);
        }
    }
    return prose;
}

// A link to another page of the project names a file that exists, and its anchor a heading of it.
TEST_P(E2eDocuments, EveryLinkLeadsToAPageAndItsHeading) {
    const fs::path page = K_source_dir / GetParam();
    const std::vector<std::string> prose = prose_of(read_file(page));
    for (const std::string& line : prose) {
        for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const std::string target = line.substr(at + 2, line.find(')', at) - at - 2);
            if (target.find("://") != std::string::npos) {
                continue;
            }
            const std::size_t hash = target.find('#');
            const fs::path linked =
                target.starts_with("#") ? page : page.parent_path() / target.substr(0, hash);
            EXPECT_TRUE(fs::exists(linked))
                << GetParam() << ": a link to " << target << ", which is not there";
            if (hash == std::string::npos || !fs::is_regular_file(linked)) {
                continue;
            }
            bool found = false;
            for (const std::string& heading : prose_of(read_file(linked))) {
                found = found || (heading.starts_with("#") && anchor_of(heading) == target.substr(hash + 1));
            }
            EXPECT_TRUE(found) << GetParam() << ": a link to " << target
                               << ", whose page has no such heading";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, E2eDocuments, testing::ValuesIn(documents()),
                         [](const testing::TestParamInfo<std::string>& param_info) {
                             std::string name = fs::path(param_info.param).stem().string();
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace morvane::test
