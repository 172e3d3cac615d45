/*
 * Feeds header text to read_file_velk_until_types from a string and compares the settings it
 * stores, the trace it writes and the fatal messages it gives. Nearly everything goes through
 * read_header, which also keeps whatever the reader left in the stream, so a test can tell where
 * reading stopped. Faults are sorted by when they surface: Header_failure holds those raised while
 * the lines are read, Header_check those that only check_after_read finds once the whole header is
 * in. Both suites share one row type, in which an empty message means that nothing fatal happens.
 */
#include <gtest/gtest.h>

#include <epan/ftypes/ftypes.h>

#include <sstream>
#include <string>

#include "common/trace.h"
#include "host/main_file_header.h"
#include "host_test_tools.h"

namespace morvane {
namespace {

using test::get_fatal_message;
using test::plain;

// Everything one read produces, returned by value so that each test starts from fresh, unset
// settings.
struct T_header {
    T_morvane_protocol_data_base data;
    T_stats stats;
    std::string rest;  // what the stream still holds
};

// A fatal error is not caught here: it leaves through this call, which lets the failure suite wrap
// the whole call in get_fatal_message.
T_header read_header(const std::string& text) {
    T_header header;
    std::istringstream is(text);
    read_file_velk_until_types(is, header.data, header.stats);
    // Stream buffer iterators skip no white space, so the rest begins with the very character
    // after the last one the reader took.
    header.rest.assign(std::istreambuf_iterator<char>(is), {});
    return header;
}

// Enough for check_after_read to pass; a row adds to it or changes it.
const std::string K_minimal =
    "PROTONAME Some protocol\n"
    "PROTOSHORTNAME SP\n"
    "PROTOABBREV sp\n"
    "PARENT_SUBFIELD udp.port\n"
    "PARENT_SUBFIELD_VALUES 4000\n"
    "MSG_HEADER_TYPE T_header\n"
    "MSG_ID_FIELD_NAME id\n"
    "MSG_MAIN_TYPE T_body\n";

// One header with nearly every keyword, several of them given twice, to show which settings add up
// and which are replaced. It also mixes comments, a carriage return, and a value standing on the
// line after its keyword.
TEST(Header, reads_every_kind_of_value) {
    const T_header header = read_header(
        "# a comment line\n"
        "DEBUG_NO_TIME\n"
        "PROTONAME\n"
        "  The whole next line   \r\n"
        "PROTOSHORTNAME SP   # a comment after a word\n"
        "PROTOABBREV sp\n"
        "PARENT_SUBFIELD tcp.port\n"
        "PARENT_SUBFIELD_VALUES 80 8080   # comment\n"
        "PARENT_SUBFIELD_VALUES 0x1F90 010 -3\n"
        "PARENT_SUBFIELD_RANGE 10 12\n"
        "PARENT_SUBFIELD ethertype\n"
        "PARENT_SUBFIELD_VALUES \"12\" 'abc'\n"
        "PARENT_HEURISTIC udp\n"
        "PARENT_HEURISTIC tcp\n"
        "HEURISTIC_FUNCTION \"is_mine\"\n"
        "SUBFIELD kind uint16 from a b\n"
        "MSG_HEADER_TYPE T_header\n"
        "MSG_ID_FIELD_NAME id\n"
        "MSG_FROM_MAIN_TYPE T_from\n"
        "MSG_TO_MAIN_TYPE T_to\n"
        "MSG_SUMMARY_SUBSIDIARY_FIELD_NAMES x y # z\n"
        "MSG_SUMMARY_SUBSIDIARY_FIELD_NAMES w\n"
        "MSG_TOTAL_LENGTH len + 4 # kept\n"
        "MSG_TRAILER_LENGTH 4\n"
        "PACKET_CONTAINS_ONLY_1_MSG yes\n"
        "PACKET_CONTAINS_ONLY_1_MSG no\n"
        "MANAGE_WIRESHARK_PINFO true\n"
        "PROTO_TYPE_DEFINITIONS\n"
        "struct T_header { uint8 id ; }\n");
    const T_morvane_protocol_data_base& data = header.data;
    // DEBUG_NO_TIME stands for level 2; a plain DEBUG gives 1.
    EXPECT_EQ(data.debug_level, 2);
    // The value comes from the next line, without the blanks around it and without the carriage
    // return.
    EXPECT_EQ(data.proto_name, "The whole next line");
    EXPECT_EQ(data.proto_short_name, "SP");
    ASSERT_EQ(data.parent_subfields.size(), 2u);
    EXPECT_EQ(data.parent_subfields[0].name, "tcp.port");
    // Both VALUES lines add to the latest PARENT_SUBFIELD. Prefixes choose the base: 0x1F90 is
    // 8080 and 010 is octal, thus 8. The repeated 8080 is kept, not merged.
    EXPECT_EQ(data.parent_subfields[0].int_values, (std::vector<std::int32_t>{80, 8080, 8080, 8, -3}));
    EXPECT_TRUE(data.parent_subfields[0].string_values.empty());
    EXPECT_EQ(data.parent_subfields[0].ranges,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 12}}));
    EXPECT_TRUE(data.parent_subfields[1].int_values.empty());
    // Quotes of either kind make a value a string, so "12" does not become the integer 12.
    EXPECT_EQ(data.parent_subfields[1].string_values, (std::vector<std::string>{"12", "abc"}));
    EXPECT_EQ(data.parent_heuristics, (std::vector<std::string>{"udp", "tcp"}));
    EXPECT_EQ(data.heuristic_function, "is_mine");
    EXPECT_EQ(data.subfield_name, "kind");
    EXPECT_EQ(data.subfield_ws_type, FT_UINT16);
    EXPECT_EQ(data.subfield_from_1, "a");
    EXPECT_EQ(data.subfield_from_2, "b");
    // The line names two fields after "from"; the unused third place stays empty.
    EXPECT_EQ(data.subfield_from_3, "");
    EXPECT_EQ(data.msg_summary_subsidiary_field_names, (std::vector<std::string>{"x", "y", "w"}));
    // The expression is the whole line, so a # in it does not start a comment, unlike in the list
    // of summary fields above.
    EXPECT_EQ(data.msg_total_length, "len + 4 # kept");
    EXPECT_EQ(data.msg_trailer_length, 4);
    // The length is given in bytes and kept here in bits: 4 * 8 = 32.
    EXPECT_EQ(data.type_definitions.trailer_sizeof_bits, 32);
    // The later "no" replaces the earlier "yes"; a yes/no setting may be repeated, while a second
    // PROTOABBREV is fatal.
    EXPECT_FALSE(data.packet_contains_only_1_msg);
    EXPECT_TRUE(data.manage_wireshark_pinfo);
    // Reading stops right behind PROTO_TYPE_DEFINITIONS, so even its newline is left for whoever
    // reads the types.
    EXPECT_EQ(header.rest, "\nstruct T_header { uint8 id ; }\n");
    // There is no MSG_MAIN_TYPE in this header: the FROM and TO types together take its place.
    EXPECT_NO_THROW(data.check_after_read());
}

// Settings of one value are traced as they are read, yes/no ones as 0 or 1; lists are not.
TEST(Header, traces_the_value_of_each_single_setting) {
    std::ostringstream trace;
    std::ostream& previous = set_trace_stream(trace);
    {
        // The level is raised for the reading alone and falls back at the end of the block.
        const C_trace_level_temporary level(2);
        read_header(
            "PROTONAME  Named \r\nPARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES 4000\nMSG_HEADER_LENGTH "
            "3\n"
            "PACKET_CONTAINS_ONLY_1_MSG yes\nMSG_SUMMARY_SUBSIDIARY_FIELD_NAMES a "
            "b\nPROTO_TYPE_DEFINITIONS\n");
    }
    // Put back before the expectations, as the trace stream is process-wide and this one is local
    // to the test.
    set_trace_stream(previous);
    const std::string text = trace.str();
    // "Named " keeps its trailing blank in the trace but loses the carriage return, and "yes"
    // appears as 1.
    for (const std::string line : {"PROTONAME = Named \n", "PARENT_SUBFIELD = udp.port\n",
                                   "MSG_HEADER_LENGTH = 3\n", "PACKET_CONTAINS_ONLY_1_MSG = 1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    // 4000 occurs only in the list of values, so finding it would mean that a list was traced.
    EXPECT_EQ(text.find("4000"), std::string::npos) << text;
    EXPECT_EQ(text.find("MSG_SUMMARY_SUBSIDIARY_FIELD_NAMES"), std::string::npos) << text;
}

TEST(Header, subfield_without_from_is_read_from_its_own_name) {
    const T_header header =
        read_header(K_minimal + "SUBFIELD kind uint8 # comment\nPROTO_TYPE_DEFINITIONS\n");
    EXPECT_EQ(header.data.subfield_from_1, "kind");
    EXPECT_EQ(header.data.subfield_ws_type, FT_UINT8);
}

TEST(Header, trailer_length_0_leaves_the_trailer_alone) {
    // The text ends with the keyword itself: the end of the stream closes the header as well as a
    // newline does.
    EXPECT_EQ(
        read_header("MSG_TRAILER_LENGTH 0\nPROTO_TYPE_DEFINITIONS").data.type_definitions.trailer_sizeof_bits,
        0);
}

// The definition spans three lines with a comment inside and one behind it. PROTOABBREV must still
// be seen as a keyword afterwards, which fails if the statistics reader takes too much or too
// little.
TEST(Header, statistics_definition_hands_back_the_lines_after_it) {
    const T_header header = read_header(
        "STATISTICS \"G\" [ \"by id\" id,\n"
        "   # between topics\n"
        "   \"by len\" len ]   # after\n"
        "PROTOABBREV sp\n"
        "PROTO_TYPE_DEFINITIONS\n");
    EXPECT_EQ(header.data.proto_abbrev, "sp");
    ASSERT_EQ(header.stats.groups.size(), 1u);
    EXPECT_EQ(header.stats.groups[0].sub_groups[0].topics.size(), 2u);
}

struct T_failure_row {
    std::string text;
    std::string message;
};

class Header_failure : public ::testing::TestWithParam<T_failure_row> {};

TEST_P(Header_failure, is_fatal) {
    EXPECT_EQ(get_fatal_message([] { read_header(GetParam().text); }), GetParam().message);
}

// "val (a)  != \"\"" shows the value already held when a setting is given again; for
// MSG_HEADER_LENGTH the unset value is -1 instead of "". A length that is no number ends the
// reading, so "eight" is reported as a missing PROTO_TYPE_DEFINITIONS. Yes/no values are
// case-sensitive: "true" is read, "True" is not. On a SUBFIELD line the comment is dropped before
// the fields are counted, yet the message quotes the line whole; three fields fit after "from",
// and a fourth is too much.
INSTANTIATE_TEST_SUITE_P(
    Rows, Header_failure,
    ::testing::Values(
        T_failure_row{"protoname x\nPROTO_TYPE_DEFINITIONS", plain("unexpected keyword=protoname")},
        T_failure_row{"PROTOABBREV a\nPROTOABBREV b\nPROTO_TYPE_DEFINITIONS", "val (a)  != \"\" () "},
        T_failure_row{"MSG_HEADER_LENGTH 8\nMSG_HEADER_LENGTH 9\nPROTO_TYPE_DEFINITIONS",
                      "val (8)  != -1 (-1) "},
        T_failure_row{"PROTOABBREV a\n", plain("PROTO_TYPE_DEFINITIONS not found")},
        T_failure_row{"MSG_HEADER_LENGTH eight\nPROTO_TYPE_DEFINITIONS",
                      plain("PROTO_TYPE_DEFINITIONS not found")},
        T_failure_row{"PARENT_SUBFIELD p\nPARENT_SUBFIELD_VALUES 12 abc\nPROTO_TYPE_DEFINITIONS",
                      plain("PARENT_SUBFIELD_VALUES must be integers or strings, NOT both. NB: if you want a "
                            "string like 12, use \"12\".")},
        T_failure_row{"PARENT_SUBFIELD_VALUES 12\nPROTO_TYPE_DEFINITIONS",
                      plain("PARENT_SUBFIELD_VALUES without PARENT_SUBFIELD before it")},
        T_failure_row{"PARENT_SUBFIELD_RANGE 1 2\nPROTO_TYPE_DEFINITIONS",
                      plain("PARENT_SUBFIELD_RANGE without PARENT_SUBFIELD before it")},
        T_failure_row{"PACKET_CONTAINS_ONLY_1_MSG True\nPROTO_TYPE_DEFINITIONS",
                      plain("Bad value for PACKET_CONTAINS_ONLY_1_MSG")},
        T_failure_row{"SUBFIELD kind\nPROTO_TYPE_DEFINITIONS", plain("Missing type on SUBFIELD line = kind")},
        T_failure_row{"SUBFIELD kind int8\nPROTO_TYPE_DEFINITIONS",
                      plain("Bad type on SUBFIELD line = kind int8")},
        T_failure_row{"SUBFIELD kind uint8 of a\nPROTO_TYPE_DEFINITIONS",
                      plain("Expecting key word from on SUBFIELD line = kind uint8 of a")},
        T_failure_row{
            "SUBFIELD kind uint8 from # none\nPROTO_TYPE_DEFINITIONS",
            plain("Expecting at least one field after from on SUBFIELD line = kind uint8 from # none")},
        T_failure_row{"SUBFIELD kind uint8 from a b c d\nPROTO_TYPE_DEFINITIONS",
                      plain("Too much data on SUBFIELD line = kind uint8 from a b c d")}));

class Header_check : public ::testing::TestWithParam<T_failure_row> {};

TEST_P(Header_check, is_fatal) {
    // Reading stands outside get_fatal_message, so a row passes only if its text reads without
    // error and the fault comes from the check.
    const T_header header = read_header(GetParam().text + "PROTO_TYPE_DEFINITIONS\n");
    EXPECT_EQ(get_fatal_message([&] { header.data.check_after_read(); }), GetParam().message);
}

// What check_after_read says of a required setting left empty: it shows the value, not the
// keyword.
const std::string K_required = "val ()  == \"\" () ";

// K_minimal passes, and so does a header with PARENT_HEURISTIC and no PARENT_SUBFIELD at all. The
// row that stops after PARENT_SUBFIELD has no MSG_ settings either, yet the missing parent values
// are what it reports. MSG_FROM_MAIN_TYPE alone is refused, since it counts only together with
// MSG_TO_MAIN_TYPE.
INSTANTIATE_TEST_SUITE_P(
    Rows, Header_check,
    ::testing::Values(
        T_failure_row{K_minimal, ""}, T_failure_row{"PROTOSHORTNAME b\nPROTOABBREV c\n", K_required},
        T_failure_row{"PROTONAME a\nPROTOSHORTNAME b\nPROTOABBREV c\nMSG_HEADER_TYPE h\n",
                      plain("Must set PARENT_SUBFIELD & PARENT_SUBFIELD_VALUES")},
        T_failure_row{"PROTONAME a\nPROTOSHORTNAME b\nPROTOABBREV c\nPARENT_SUBFIELD udp.port\n",
                      plain("Must set PARENT_SUBFIELD_VALUES or PARENT_SUBFIELD_RANGE")},
        T_failure_row{"PROTONAME a\nPROTOSHORTNAME b\nPROTOABBREV c\nPARENT_HEURISTIC udp\n"
                      "MSG_HEADER_TYPE h\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE m\n",
                      ""},
        T_failure_row{"PROTONAME a\nPROTOSHORTNAME b\nPROTOABBREV c\nPARENT_HEURISTIC udp\n"
                      "MSG_HEADER_TYPE h\nMSG_ID_FIELD_NAME id\nMSG_FROM_MAIN_TYPE f\n",
                      plain("Must set MSG_MAIN_TYPE or MSG_FROM_MAIN_TYPE and MSG_TO_MAIN_TYPE")}));

}  // namespace
}  // namespace morvane
