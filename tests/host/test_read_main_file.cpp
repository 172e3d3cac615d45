/*
 * Writes complete description files to a scratch directory and reads them with read_file_velk,
 * checking the filled record, the trace and the fatal messages. This covers what a header alone
 * cannot show: names in the header are checked against the types defined below it. Reading also
 * touches process-wide state, namely the trace level, the trace stream and the context used to
 * locate errors. The fixture therefore resets the context around each test, and tests that trace
 * put the stream and level back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "common/trace.h"
#include "host/read_main_file.h"
#include "host_test_tools.h"
#include "language/byte_interpret_build_types_context.h"

namespace morvane {
namespace {

using test::get_fatal_message;
using test::plain;

// Only the names and the parent, which each text needs; the MSG_ settings are left to the tests
// because a second value for a setting of this kind can be fatal.
const std::string K_header =
    "PROTONAME Some protocol\nPROTOSHORTNAME SP\nPROTOABBREV sp\n"
    "PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES 4000\n";

// Main description files written into a directory of their own.
class Main_file : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    Main_file() {
        A_directory = std::filesystem::temp_directory_path() / ("main_file_" + std::to_string(getpid()));
        std::filesystem::create_directories(A_directory);
        build_types_context_reset();
    }
    // Clears the context too, since a failed read leaves it set and the next test would find it.
    ~Main_file() override {
        std::filesystem::remove_all(A_directory);
        build_types_context_reset();
    }

    // Writing again under the same name replaces the earlier text. The stream is a temporary, so
    // the file is flushed and closed before its path is returned.
    std::string write(const std::string& text, const std::string& file_name = "sp.velk") {
        std::string path = (A_directory / file_name).string();
        std::ofstream(path) << text;
        return path;
    }

    // The fatal message of reading the text, "" when it reads.
    std::string read(const std::string& text) {
        const std::string path = write(text);
        return get_fatal_message([&] { read_file_velk(path, A_protocol_data); });
    }

    std::filesystem::path A_directory;
    // One record for each test; a test that reads several files declares its own in the loop, so
    // that no setting is met twice.
    T_morvane_protocol_data A_protocol_data;
};

TEST_F(Main_file, fills_the_record_and_gives_the_analyser_directories_to_descriptions) {
    EXPECT_EQ(read(K_header + "MSG_HEADER_TYPE T_head\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE T_switch(id)\n"
                              "GLOBAL_DATA_TYPE T_global\nHEURISTIC_FUNCTION is_mine\n"
                              "STATISTICS \"G\" [\"by id\" id]\n"
                              "PROTO_TYPE_DEFINITIONS\n"
                              "struct T_head { uint8 id ; }\n"
                              "struct T_global { uint8 n ; }\n"
                              "switch T_switch uint8 { case 1 : uint8 a ; default : uint8 b ; }\n"
                              "DEBUG_NO_TIME\n"
                              "function bool8 is_mine () { return 1 ; }\n"),
              "");
    EXPECT_EQ(A_protocol_data.proto_abbrev, "sp");
    EXPECT_TRUE(A_protocol_data.type_definitions.is_a_struct("T_head"));
    EXPECT_TRUE(A_protocol_data.type_definitions.is_a_function("is_mine"));
    EXPECT_EQ(A_protocol_data.ws_data.tap_data.stats.groups.size(), 1u);
    // The DEBUG_NO_TIME between the definitions does not reach this field, which holds the level
    // set in the header.
    EXPECT_EQ(A_protocol_data.debug_level, 0);
    const auto& constants = A_protocol_data.type_definitions.map_const_value;
    for (const char* name : {"shark::progfile_dir", "shark::plugin_dir", "shark::datafile_dir",
                             "shark::systemfile_dir", "shark::profiles_dir", "shark::persdatafile_dir"}) {
        // ASSERT rather than EXPECT, because the next line dereferences what find returns.
        ASSERT_TRUE(constants.contains(name)) << name;
        EXPECT_EQ(constants.find(name)->second.get_type(), C_value::E_type_string) << name;
    }
}

TEST_F(Main_file, trace_levels_of_the_file_end_with_it) {
    // Fixes the level the caller has, so that the 0 expected at the end does not depend on how the
    // tests are run.
    C_trace_level_temporary caller_level(0);
    EXPECT_EQ(read(K_header + "DEBUG\nMSG_HEADER_TYPE T_head\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE T_head\n"
                              "PROTO_TYPE_DEFINITIONS\nDEBUG_NO_TIME\nstruct T_head { uint8 id ; }\n"),
              "");
    // The record remembers the header's DEBUG as 1, although DEBUG_NO_TIME later changed the level
    // in force.
    EXPECT_EQ(A_protocol_data.debug_level, 1);
    EXPECT_EQ(get_trace_level(), 0);
}

// A level set between definitions holds for the checks after them and for the "Leave" line, whether the
// file reads or fails its checks.
TEST_F(Main_file, a_level_set_between_definitions_traces_the_checks_and_the_leave_line) {
    C_trace_level_temporary caller_level(0);
    // T_head is defined and lets the file read; T_none is not, so the checks after the definitions
    // fail.
    for (const std::string main_type : {"T_head", "T_none"}) {
        std::ostringstream trace;
        std::ostream& previous = set_trace_stream(trace);
        std::string text = K_header + "MSG_HEADER_TYPE T_head\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE ";
        text.append(main_type).append("\nPROTO_TYPE_DEFINITIONS\nDEBUG\nstruct T_head { uint8 id ; }\n");
        const std::string path = write(text);
        T_morvane_protocol_data protocol_data;
        const std::string message = get_fatal_message([&] { read_file_velk(path, protocol_data); });
        // Restored before anything is expected, as the local stream ends with this turn of the
        // loop.
        set_trace_stream(previous);
        EXPECT_EQ(get_trace_level(), 0);
        // The time of a line, then what passed since the line before when the clock moved on.
        EXPECT_TRUE(
            std::regex_search(trace.str(), std::regex(R"(\n  \d+\.\d+ +(\d+ +)?Leave read_file_velk\n$)")))
            << main_type << "\n"
            << trace.str();
        if (main_type == "T_none") {
            EXPECT_EQ(message, plain("MSG_MAIN_TYPE (T_none) is NOT a defined type name"));
            // Timed, as every line after DEBUG.
            EXPECT_TRUE(
                std::regex_search(trace.str(), std::regex(R"(\nF \d+\.\d+ +(\d+ +)?FATAL :  MSG_MAIN_TYPE)")))
                << trace.str();
        }
    }
}

TEST_F(Main_file, a_file_that_cannot_be_opened_is_named) {
    // Nothing writes this file, and the message gives its full path, not just the base name.
    const std::string path = (A_directory / "none.velk").string();
    EXPECT_EQ(get_fatal_message([&] { read_file_velk(path, A_protocol_data); }),
              plain("Impossible to open file " + path));
}

// The context is the file's base name: everything up to its last slash or backslash is dropped.
TEST_F(Main_file, a_failed_definition_leaves_the_main_file_base_name_as_context) {
    // On a POSIX system the second is a single file whose name contains a backslash, yet the
    // context must still be cut down to sp.velk.
    for (const std::string file_name : {"sp.velk", "dos\\sp.velk"}) {
        // Without this the second turn could pass on the context left by the first.
        build_types_context_reset();
        const std::string path = write(
            K_header + "MSG_HEADER_TYPE T_head\nPROTO_TYPE_DEFINITIONS\nstruct T_head { nothing a ; }\n",
            file_name);
        T_morvane_protocol_data protocol_data;
        // "nothing" is no known type. The wording of the message does not matter here, only that
        // the read failed and left its context behind.
        EXPECT_NE(get_fatal_message([&] { read_file_velk(path, protocol_data); }), "");
        EXPECT_TRUE(build_types_context_location_text().starts_with("In file sp.velk :"))
            << build_types_context_location_text();
    }
}

struct T_row {
    std::string header;  // after K_header
    std::string types;   // after PROTO_TYPE_DEFINITIONS
    std::string message;
};

// Takes the directory, write and read from the fixture and adds the row as parameter.
class Main_file_refused : public Main_file, public ::testing::WithParamInterface<T_row> {};

TEST_P(Main_file_refused, is_fatal) {
    EXPECT_EQ(read(K_header + GetParam().header + "PROTO_TYPE_DEFINITIONS\n" + GetParam().types),
              GetParam().message);
}

const std::string K_names = "MSG_HEADER_TYPE T_head\nMSG_ID_FIELD_NAME id\n";
// One name of each sort for the rows to misuse: a struct, an alias of it, and a switch.
const std::string K_head =
    "struct T_head { uint8 id ; }\nalias T_alias T_head ;\n"
    "switch T_switch uint8 { case 1 : uint8 a ; default : uint8 b ; }\n";

// Each row uses a name that exists but is of the wrong sort, or one that does not exist. T_head is
// a type but no function; uint8 is built in, yet not accepted as header type; T_alias leads to a
// struct, but global data needs the struct's own name. T_head(id) fails because T_head is no
// switch, whereas T_switch(id) is accepted in the first test. "stray" is a word left over where a
// definition should begin, and the message shows it.
INSTANTIATE_TEST_SUITE_P(
    Rows, Main_file_refused,
    ::testing::Values(
        T_row{K_names + "MSG_MAIN_TYPE T_head\n", K_head + "stray\n", "result (stray)  != \"\" () "},
        T_row{K_names + "MSG_MAIN_TYPE T_head\nHEURISTIC_FUNCTION T_head\n", K_head,
              plain("HEURISTIC_FUNCTION (T_head) is NOT a defined function name")},
        T_row{"MSG_HEADER_TYPE uint8\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE T_head\n", K_head,
              plain("MSG_HEADER_TYPE (uint8) is NOT a defined type name")},
        T_row{K_names + "MSG_MAIN_TYPE T_head\nGLOBAL_DATA_TYPE T_alias\n", K_head,
              plain("GLOBAL_DATA_TYPE (T_alias) is NOT a defined struct type name")},
        T_row{K_names + "MSG_MAIN_TYPE T_head(id)\n", K_head,
              plain("MSG_MAIN_TYPE (T_head(id)) is NOT a defined type name")},
        T_row{K_names + "MSG_FROM_MAIN_TYPE T_head\nMSG_TO_MAIN_TYPE T_nothing\n", K_head,
              plain("MSG_TO_MAIN_TYPE (T_nothing) is NOT a defined type name")},
        // The header is checked after the definitions: a file with both faults reports the definition's.
        T_row{"MSG_HEADER_TYPE T_head\n", "struct T_head { uint8 id ; }\nstray\n",
              "result (stray)  != \"\" () "}));

}  // namespace
}  // namespace morvane
