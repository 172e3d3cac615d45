// One dissection whatever is asked of it: every description the tests hold, with those of examples/ and
// bench/, runs with the trace off and on, in one pass and in two, without a tree and with one, and shows
// the same values, the same frames in error, the same packet list, the same tree and the same protocol
// statistics. The fast ways beside the general one (a message without a tree, a statement of one element
// going straight to its type handler, the bitfield fields taken from their container, the labels left to the
// analyser) are held to it here.
//
// The descriptions the tests hold are those their rigs recorded (MORVANE_E2E_RECORD_DIR, see e2e_rig.h):
// the documents' test gives those of docs/. MORVANE_E2E_CONSISTENCY_SHARD "i/n" takes every n-th input
// from the i-th, so that n runs share them; MORVANE_E2E_CONSISTENCY_ONLY keeps the inputs whose names
// hold its text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

struct T_named_input {
    std::string name;
    T_rig_input input;
};

// The inputs the rigs recorded, in a fixed order.
std::vector<T_named_input> recorded_inputs() {
    std::vector<T_named_input> inputs;
    const char* directory = std::getenv("MORVANE_E2E_RECORD_DIR");
    if (directory == nullptr || !fs::is_directory(directory)) {
        return inputs;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() == ".rig") {
            inputs.push_back(
                {entry.path().filename().string(), T_rig_input::from_text(read_file(entry.path()))});
        }
    }
    std::ranges::sort(inputs, {}, &T_named_input::name);
    return inputs;
}

// The descriptions of examples/ together, over each capture there.
std::vector<T_named_input> example_inputs() {
    std::map<std::string, std::string> files;
    std::vector<fs::path> captures;
    for (const fs::directory_entry& entry : fs::directory_iterator(K_source_dir / "examples")) {
        if (entry.path().extension() == ".velk") {
            files[entry.path().filename().string()] = read_file(entry.path());
        } else if (entry.path().extension() == ".pcap") {
            captures.push_back(entry.path());
        }
    }
    std::ranges::sort(captures);
    std::vector<T_named_input> inputs;
    inputs.reserve(captures.size());
    for (const fs::path& capture : captures) {
        inputs.push_back({"examples/" + capture.filename().string(), {files, read_file(capture)}});
    }
    return inputs;
}

// The benchmark's descriptions, each with a capture its scripts make: the telemetry protocol's capture
// function is taken from its script without running the script, and the real protocols make their own.
constexpr const char* K_bench_captures = R"py(
import ast, sys
from pathlib import Path
sys.path.insert(0, ".")
out = Path(sys.argv[1])
tree = ast.parse(open("compare").read())
kept = [node for node in tree.body if isinstance(node, (ast.Import, ast.ImportFrom))
        or (isinstance(node, ast.FunctionDef) and node.name == "capture")]
names = {}
exec(compile(ast.Module(kept, []), "compare", "exec"), names)
(out / "tele.pcap").write_bytes(names["capture"](40))
import real
for protocol in real.REAL:
    (out / f"{protocol.name}.pcap").write_bytes(protocol.capture(40))
)py";

std::vector<T_named_input> bench_inputs() {
    const fs::path scratch = fs::temp_directory_path() / ("morvane-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    std::ofstream(scratch / "captures.py") << K_bench_captures;
    const std::string command = "cd '" + (K_source_dir / "bench").string() + "' && python3 '" +
                                (scratch / "captures.py").string() + "' '" + scratch.string() + "'";
    std::vector<T_named_input> inputs;
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "no captures for bench/: " << command;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(K_source_dir / "bench")) {
        const fs::path capture = scratch / entry.path().filename().replace_extension(".pcap");
        if (entry.path().extension() != ".velk") {
            continue;
        }
        if (!fs::exists(capture)) {
            ADD_FAILURE() << "no capture for " << entry.path();
            continue;
        }
        inputs.push_back(
            {"bench/" + entry.path().filename().string(),
             {{{entry.path().filename().string(), read_file(entry.path())}}, read_file(capture)}});
    }
    std::ranges::sort(inputs, {}, &T_named_input::name);
    fs::remove_all(scratch);
    return inputs;
}

std::vector<T_named_input> all_inputs() {
    std::vector<T_named_input> inputs = recorded_inputs();
    for (std::vector<T_named_input> more : {example_inputs(), bench_inputs()}) {
        inputs.insert(inputs.end(), more.begin(), more.end());
    }
    int index = 0;
    int count = 1;
    if (const char* shard = std::getenv("MORVANE_E2E_CONSISTENCY_SHARD"); shard != nullptr) {
        char slash = 0;
        std::istringstream(shard) >> index >> slash >> count;
    }
    // To look at the inputs whose names hold a text.
    const char* only = std::getenv("MORVANE_E2E_CONSISTENCY_ONLY");
    std::erase_if(inputs, [only](const T_named_input& input) {
        return only != nullptr && input.name.find(only) == std::string::npos;
    });
    std::vector<T_named_input> mine;
    for (std::size_t i = static_cast<std::size_t>(index); i < inputs.size();
         i += static_cast<std::size_t>(count)) {
        mine.push_back(std::move(inputs[i]));
    }
    return mine;
}

bool is_trace_line(const std::string& line) {
    static const std::regex K_trace_keyword(R"(^\s*(DEBUG|DEBUG_NO_TIME)\s*$)");
    return std::regex_match(line, K_trace_keyword);
}

// The files with every trace keyword of their main files taken out, and with tracing on from the first
// line when `traced`.
std::map<std::string, std::string> with_trace(const std::map<std::string, std::string>& files, bool traced) {
    static const std::regex K_abbrev(R"((^|\n)PROTOABBREV\s)");
    std::map<std::string, std::string> changed;
    for (const auto& [name, content] : files) {
        if (!std::regex_search(content, K_abbrev)) {
            changed[name] = content;
            continue;
        }
        std::string text = traced ? "DEBUG_NO_TIME\n" : "";
        for (const std::string& line : lines_of(content)) {
            if (!is_trace_line(line)) {
                text += line + "\n";
            }
        }
        changed[name] = text;
    }
    return changed;
}

// The abbreviations the main files give.
std::set<std::string> protocol_abbrevs(const std::map<std::string, std::string>& files) {
    static const std::regex K_abbrev(R"((?:^|\n)PROTOABBREV[ \t]+([^ \t\r\n]+))");
    std::set<std::string> abbrevs;
    for (const auto& [name, content] : files) {
        for (std::sregex_iterator it(content.begin(), content.end(), K_abbrev), end; it != end; ++it) {
            abbrevs.insert((*it)[1].str());
        }
    }
    return abbrevs;
}

// Every field the protocols registered, from the glossary; asked once for the same files.
std::vector<std::string> protocol_fields(const C_e2e_rig& rig,
                                         const std::map<std::string, std::string>& files) {
    static std::map<std::map<std::string, std::string>, std::vector<std::string>> S_known;
    if (const auto known = S_known.find(files); known != S_known.end()) {
        return known->second;
    }
    const std::set<std::string> abbrevs = protocol_abbrevs(files);
    std::vector<std::string>& fields = S_known[files];
    for (const std::string& line : lines_of(rig.glossary({"fields"}).out)) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');) {
            cells.push_back(cell);
        }
        if (cells.size() > 4 && cells[0] == "F" && abbrevs.contains(cells[4])) {
            fields.push_back(cells[2]);
        }
    }
    return fields;
}

struct T_text_and_statistics {
    std::string text;        // before the statistics
    std::string statistics;  // from their first rule of "="
};

T_text_and_statistics split_statistics(const std::string& out) {
    const std::size_t rule = out.find("\n=====");
    if (rule == std::string::npos) {
        return {out, ""};
    }
    return {out.substr(0, rule + 1), out.substr(rule + 1)};
}

std::string non_blank_lines(const std::string& text) {
    std::string kept;
    for (const std::string& line : lines_of(text)) {
        if (!line.empty()) {
            kept += line + "\n";
        }
    }
    return kept;
}

// With -P -V, each packet is its summary line, then its tree from the line of its frame. The tree itself
// may hold blank lines and hexadecimal dumps.
std::string summary_lines(const std::string& text) {
    static const std::regex K_frame_line(R"(^Frame \d+: .*)");
    const std::vector<std::string> lines = lines_of(text);
    std::string summaries;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (std::regex_match(lines[i + 1], K_frame_line)) {
            summaries += lines[i] + "\n";
        }
    }
    return summaries;
}

// One layer of -z io,phs: a protocol, what it counted, and the layers found above it.
struct T_layer {
    std::string name;
    std::int64_t frames = 0;
    std::int64_t bytes = 0;
    std::vector<T_layer> above;
};

// The analyser lays its statistics out differently with a tree and without one, for its own protocols as
// for ours: with a tree the frame protocol stands below all others, and TCP's reassembled segments stand
// below the protocol they carry rather than above it. Those two layers are left out, what stood above them
// taking their place, and two layers of one name at one place are counted as one.
void merge_layers(std::vector<T_layer>& layers) {
    std::vector<T_layer> merged;
    for (T_layer& layer : layers) {
        if (layer.name == "frame" || layer.name == "tcp.segments") {
            merge_layers(layer.above);
            for (T_layer& above : layer.above) {
                merged.push_back(std::move(above));
            }
            continue;
        }
        merged.push_back(std::move(layer));
    }
    layers.clear();
    for (T_layer& layer : merged) {
        const auto same = std::ranges::find(layers, layer.name, &T_layer::name);
        if (same == layers.end()) {
            layers.push_back(std::move(layer));
            continue;
        }
        same->frames += layer.frames;
        same->bytes += layer.bytes;
        for (T_layer& above : layer.above) {
            same->above.push_back(std::move(above));
        }
    }
    for (T_layer& layer : layers) {
        merge_layers(layer.above);
    }
}

// Past some depth the analyser prints every layer at its deepest indentation, marked with "...", and the
// frame layer of a run with a tree reaches it one layer earlier: the layers shown are those well above.
constexpr int K_deepest_layer = 14;

void write_layers(const std::vector<T_layer>& layers, int depth, std::string& text) {
    if (depth > K_deepest_layer) {
        return;
    }
    // The analyser cuts a name to the width of its line, which the left-out layers change.
    const std::size_t width = 64 - 2 * static_cast<std::size_t>(depth);
    for (const T_layer& layer : layers) {
        text += std::string(2 * static_cast<std::size_t>(depth), ' ') + layer.name.substr(0, width) +
                " frames:" + std::to_string(layer.frames) + " bytes:" + std::to_string(layer.bytes) + "\n";
        write_layers(layer.above, depth + 1, text);
    }
}

std::string comparable_statistics(const std::string& statistics) {
    static const std::regex K_layer(R"(^( *)(\.\.\.)?(\S+) +frames:(\d+) bytes:(\d+)\s*$)");
    std::vector<T_layer> root;
    std::vector<std::vector<T_layer>*> path;  // the layers open at each depth
    std::string others;
    for (const std::string& line : lines_of(statistics)) {
        std::smatch match;
        if (!std::regex_match(line, match, K_layer)) {
            others += line + "\n";
            continue;
        }
        const std::size_t depth = match[1].length() / 2 + (match[2].matched ? 1 : 0);
        path.resize(std::min(depth, path.size()));
        std::vector<T_layer>& siblings = path.empty() ? root : path.back()->back().above;
        siblings.push_back({match[3].str(), std::stoll(match[4].str()), std::stoll(match[5].str()), {}});
        path.push_back(&siblings);
    }
    merge_layers(root);
    std::string text = others;
    write_layers(root, 0, text);
    return text;
}

// Whether two texts agree, and where they first part when they do not.
::testing::AssertionResult same_text(const std::string& a, const std::string& b) {
    if (a == b) {
        return ::testing::AssertionSuccess();
    }
    const std::vector<std::string> a_lines = lines_of(a);
    const std::vector<std::string> b_lines = lines_of(b);
    std::size_t i = 0;
    while (i < a_lines.size() && i < b_lines.size() && a_lines[i] == b_lines[i]) {
        ++i;
    }
    return ::testing::AssertionFailure()
           << "line " << i + 1 << ":\n  " << (i < a_lines.size() ? a_lines[i] : "(none)") << "\n  "
           << (i < b_lines.size() ? b_lines[i] : "(none)");
}

std::string describe(const T_rig_input& input) {
    std::string text;
    for (const auto& [name, content] : input.files) {
        text.append("---- ").append(name).append("\n").append(content).append("\n");
    }
    return text;
}

void check_input(const T_named_input& named) {
    SCOPED_TRACE(named.name + "\n" + describe(named.input));
    const std::map<std::string, std::string> files = with_trace(named.input.files, false);
    C_e2e_rig plain(files, named.input.capture);
    plain.reach_analyser_dissectors();
    const std::vector<std::string> fields = protocol_fields(plain, files);
    if (fields.empty()) {
        return;  // nothing of ours was registered
    }
    std::vector<std::string> field_arguments = {"-T", "fields", "-E", "occurrence=a", "-e", "frame.number"};
    for (const std::string& field : fields) {
        field_arguments.insert(field_arguments.end(), {"-e", field});
    }
    std::vector<std::string> two_passes = field_arguments;
    two_passes.push_back("-2");

    const std::string values = plain.tshark(field_arguments).out;
    EXPECT_TRUE(same_text(values, plain.tshark(two_passes).out)) << "in two passes";

    C_e2e_rig traced(with_trace(named.input.files, true), named.input.capture);
    traced.reach_analyser_dissectors();
    EXPECT_TRUE(same_text(values, traced.tshark(field_arguments).out)) << "traced";
    EXPECT_TRUE(same_text(values, traced.tshark(two_passes).out)) << "traced, in two passes";

    T_text_and_statistics list = split_statistics(plain.tshark({"-z", "io,phs"}).out);
    list.text = non_blank_lines(list.text);
    const std::string tree_out = plain.tshark({"-P", "-V", "-z", "io,phs"}).out;
    // A traced run takes the general way everywhere: the labels left to the analyser must read as ours.
    EXPECT_TRUE(same_text(tree_out, traced.tshark({"-P", "-V", "-z", "io,phs"}).out)) << "the tree, traced";
    const T_text_and_statistics tree = split_statistics(tree_out);
    EXPECT_TRUE(same_text(list.text, summary_lines(tree.text)))
        << "the packet list, without a tree and with one";
    EXPECT_TRUE(same_text(comparable_statistics(list.statistics), comparable_statistics(tree.statistics)))
        << "io,phs, without a tree and with one";
}

TEST(E2eConsistency, EveryDescriptionDissectsTheSameWhateverIsAsked) {
    const std::vector<T_named_input> inputs = all_inputs();
    for (const T_named_input& input : inputs) {
        check_input(input);
    }
}

}  // namespace
}  // namespace morvane::test
