/*
 * Turns the keywords at the top of a description into members of the protocol data. A loop reads
 * one word, finds its row in a table and calls the reader of that row, which takes the value from
 * the same stream. Readers of keywords that may be given once first check that the member still
 * has its initial value. Work that needs the complete header, such as deciding whether the values
 * of a parent are numbers or texts, waits until the loop is over. Whether the required keywords
 * were given is tested separately, by check_after_read.
 */
#include "host/main_file_header.h"

#include <epan/ftypes/ftypes.h>

#include <algorithm>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_interpret_common_fatal.h"
#include "common/byte_interpret_parse.h"
#include "common/get_number.h"
#include "common/text_tools.h"
#include "common/trace.h"
#include "host/statistics_blocks.h"

namespace morvane {
namespace {

using T_base = T_morvane_protocol_data_base;

// What a reader works on. The references lead to objects owned by the caller of
// read_file_velk_until_types, so a const reading still lets a reader change them. The keyword
// views a literal of K_keywords and not the word just read, so it stays valid; traces and messages
// use it.
struct T_header_reading {
    std::istringstream& is;
    T_base& data;
    T_stats& stats;
    std::string_view keyword;
};

// A keyword given twice shows its first value.
void check_once(const std::string& val) {
    M_CHECK_EMPTY(val);
}
// For integers, -1 means "not given yet". A member read this way must therefore start at -1, and
// writing -1 in the file leaves the keyword free to be given again.
void check_once(std::int32_t val) {
    M_CHECK_RELATION("val", val, ==, "!=", "-1", -1);
}

// Gives an empty word at the end of the stream, without an error; a caller that needs a word has
// to test for it.
std::string read_word(std::istream& is) {
    std::string word;
    is >> word;
    return word;
}

// From the first character that is not blank, line ends included, to the end of that line.
std::string read_rest_of_line(std::istream& is) {
    // std::ws also skips line ends, so a keyword with nothing after it takes the next line that is
    // not blank as its value, whatever stands there.
    std::string line;
    std::getline(is >> std::ws, line);
    return line;
}

// A word that begins with "#" starts a comment that ends the list.
std::vector<std::string> read_word_list(std::istream& is) {
    std::istringstream line_is(read_rest_of_line(is));
    std::vector<std::string> words;
    // "80 443 # web" gives 80 and 443. A "#" inside a word, as in a#b, is kept. word[0] exists
    // because a successful extraction gives at least one character.
    for (std::string word; line_is >> word && word[0] != '#';) {
        words.push_back(word);
    }
    return words;
}

// Values and ranges go to the parent read last, which is how several parents get their own. These
// keywords must therefore come after their PARENT_SUBFIELD.
T_parent_subfield& get_last_parent_subfield(const T_header_reading& reading) {
    if (reading.data.parent_subfields.empty()) {
        M_FATAL(reading.keyword << " without PARENT_SUBFIELD before it");
    }
    return reading.data.parent_subfields.back();
}

template <class T>
void trace_value(const T_header_reading& reading, const T& value) {
    M_TRACE(reading.keyword << " = " << value);
}

// Reads nothing from the stream. DEBUG and DEBUG_NO_TIME write the same member without check_once,
// so the last one read wins.
template <int K_level>
void read_debug(const T_header_reading& reading) {
    reading.data.debug_level = K_level;
}

// With the member as a template argument, each instantiation is a plain function of type
// T_keyword_reader, so a table row needs no other data to say where the value goes.
template <std::string T_base::*K_member>
void read_once_word(const T_header_reading& reading) {
    std::string& member = reading.data.*K_member;
    check_once(member);
    member = read_word(reading.is);
    trace_value(reading, member);
}

template <std::string T_base::*K_member>
void read_once_line(const T_header_reading& reading) {
    std::string& member = reading.data.*K_member;
    check_once(member);
    member = read_rest_of_line(reading.is);
    // getline stops at the line feed, so in a file with CR LF line ends the carriage return is
    // still there. read_once_word has no need of this step, since >> treats a carriage return as
    // white space.
    if (!member.empty() && member.back() == '\r') {
        member.pop_back();
    }
    trace_value(reading, member);
}

// A value the stream cannot extract fails the stream, which ends the header early.
template <std::int32_t T_base::*K_member>
void read_once_integer(const T_header_reading& reading) {
    std::int32_t& member = reading.data.*K_member;
    check_once(member);
    // For a value such as "ten" the member becomes 0 and the stream fails, so the error finally
    // shown is that PROTO_TYPE_DEFINITIONS was not found.
    reading.is >> member;
    trace_value(reading, member);
}

// A bool has no value that could mean "not given", so there is no check_once and the last
// occurrence wins. The four words are compared exactly: "Yes" or a missing word is fatal.
template <bool T_base::*K_member>
void read_yes_no(const T_header_reading& reading) {
    const std::string word = read_word(reading.is);
    bool& member = reading.data.*K_member;
    if (word == "false" || word == "no") {
        member = false;
    } else if (word == "true" || word == "yes") {
        member = true;
    } else {
        M_FATAL("Bad value for " << reading.keyword);
    }
    trace_value(reading, static_cast<int>(member));
}

// The keyword can be repeated: each occurrence adds one word, in the order of the file, and
// duplicates are kept.
template <std::vector<std::string> T_base::*K_member>
void read_appended_word(const T_header_reading& reading) {
    (reading.data.*K_member).push_back(read_word(reading.is));
}

// Adds to the names already read, so the list may be spread over several lines that repeat the
// keyword.
void read_summary_field_names(const T_header_reading& reading) {
    for (std::string& word : read_word_list(reading.is)) {
        reading.data.msg_summary_subsidiary_field_names.push_back(std::move(word));
    }
}

// Starts a new parent at each occurrence, even under a name already given.
void read_parent_subfield(const T_header_reading& reading) {
    T_parent_subfield& parent_subfield = reading.data.parent_subfields.emplace_back();
    parent_subfield.name = read_word(reading.is);
    trace_value(reading, parent_subfield.name);
}

// Converted once the header is read, when it is known whether every value is a number.
void read_parent_subfield_values(const T_header_reading& reading) {
    T_parent_subfield& parent_subfield = get_last_parent_subfield(reading);
    for (std::string& word : read_word_list(reading.is)) {
        // The quotes stay on for now: convert_parent_subfield_values needs them to tell the text
        // "12" from the number 12.
        parent_subfield.string_values.push_back(std::move(word));
    }
}

void read_parent_subfield_range(const T_header_reading& reading) {
    T_parent_subfield& parent_subfield = get_last_parent_subfield(reading);
    std::int32_t low = 0;
    std::int32_t high = 0;
    // Both ends are signed 32-bit values. An end above 2147483647 fails the stream just as a word
    // that is no number does, and the header then stops early.
    reading.is >> low >> high;
    parent_subfield.ranges.emplace_back(low, high);
}

struct T_subfield_type {
    std::string_view type;
    ftenum ws_type;
};

constexpr T_subfield_type K_subfield_types[] = {
    {"uint8", FT_UINT8},   {"uint16", FT_UINT16}, {"uint24", FT_UINT24},
    {"uint32", FT_UINT32}, {"string", FT_STRING},
};

// name type [from field [field [field]]]
void read_subfield(const T_header_reading& reading) {
    T_base& data = reading.data;
    check_once(data.subfield_name);
    // The line is parsed in a stream of its own, so that its end shows whether the optional part
    // is there, and so that the messages can quote it whole.
    const std::string line = read_rest_of_line(reading.is);
    std::istringstream line_is(line);
    if (!(line_is >> data.subfield_name)) {
        M_FATAL("Missing name on SUBFIELD line = " << line);
    }
    if (!(line_is >> data.subfield_type)) {
        M_FATAL("Missing type on SUBFIELD line = " << line);
    }
    const auto subfield_type =
        std::ranges::find(K_subfield_types, data.subfield_type, &T_subfield_type::type);
    if (subfield_type == std::end(K_subfield_types)) {
        M_FATAL("Bad type on SUBFIELD line = " << line);
    }
    data.subfield_ws_type = subfield_type->ws_type;
    if (!at_end_of_stream(line_is)) {
        if (read_word(line_is) != "from") {
            M_FATAL("Expecting key word from on SUBFIELD line = " << line);
        }
        if (at_end_of_stream(line_is)) {
            M_FATAL("Expecting at least one field after from on SUBFIELD line = " << line);
        }
        for (std::string* P_from : {&data.subfield_from_1, &data.subfield_from_2, &data.subfield_from_3}) {
            if (!at_end_of_stream(line_is)) {
                *P_from = read_word(line_is);
            }
        }
        // Three fields are the limit. A fourth word is fatal, even one that begins with "#", which
        // has no special meaning on this line.
        if (!at_end_of_stream(line_is)) {
            M_FATAL("Too much data on SUBFIELD line = " << line);
        }
    }
    // "port uint16" gives "port" as its own source field; "port uint16 from src dst" gives src and
    // dst and leaves the third empty.
    if (data.subfield_from_1.empty()) {
        data.subfield_from_1 = data.subfield_name;
    }
}

void read_statistics(const T_header_reading& reading) {
    read_file_velk_statistics(reading.is, reading.stats);
}

using T_keyword_reader = void (*)(const T_header_reading& reading);

struct T_keyword {
    std::string_view keyword;
    T_keyword_reader read;
};

// PROTO_TYPE_DEFINITIONS has no row because the loop treats it as the end mark. Whole words are
// compared, case included, so DEBUG does not catch DEBUG_NO_TIME and the rows may stand in any
// order.
constexpr T_keyword K_keywords[] = {
    {"DEBUG", read_debug<1>},
    {"DEBUG_NO_TIME", read_debug<2>},
    {"PROTONAME", read_once_line<&T_base::proto_name>},
    {"PROTOSHORTNAME", read_once_word<&T_base::proto_short_name>},
    {"PROTOABBREV", read_once_word<&T_base::proto_abbrev>},
    {"PARENT_SUBFIELD", read_parent_subfield},
    {"PARENT_SUBFIELD_VALUES", read_parent_subfield_values},
    {"PARENT_SUBFIELD_RANGE", read_parent_subfield_range},
    {"PARENT_HEURISTIC", read_appended_word<&T_base::parent_heuristics>},
    {"HEURISTIC_FUNCTION", read_once_word<&T_base::heuristic_function>},
    {"ADD_FOR_DECODE_AS_TABLE", read_appended_word<&T_base::add_for_decode_as_tables>},
    {"SUBFIELD", read_subfield},
    {"MSG_HEADER_TYPE", read_once_word<&T_base::msg_header_type>},
    {"MSG_ID_FIELD_NAME", read_once_word<&T_base::msg_id_field_name>},
    {"MSG_TITLE", read_once_word<&T_base::msg_title>},
    {"MSG_SUMMARY_SUBSIDIARY_FIELD_NAMES", read_summary_field_names},
    {"MSG_MAIN_TYPE", read_once_word<&T_base::msg_main_type>},
    {"MSG_FROM_MAIN_TYPE", read_once_word<&T_base::msg_from_main_type>},
    {"MSG_TO_MAIN_TYPE", read_once_word<&T_base::msg_to_main_type>},
    {"MSG_TOTAL_LENGTH", read_once_line<&T_base::msg_total_length>},
    {"MSG_HEADER_LENGTH", read_once_integer<&T_base::msg_header_length>},
    {"MSG_TRAILER_LENGTH", read_once_integer<&T_base::msg_trailer_length>},
    {"GLOBAL_DATA_TYPE", read_once_word<&T_base::global_data_type>},
    {"PACKET_CONTAINS_ONLY_1_MSG", read_yes_no<&T_base::packet_contains_only_1_msg>},
    {"PACKET_CONTAINS_ONLY_COMPLETE_MSG", read_yes_no<&T_base::packet_contains_only_complete_msg>},
    {"MANAGE_WIRESHARK_PINFO", read_yes_no<&T_base::manage_wireshark_pinfo>},
    {"STATISTICS", read_statistics},
};

// Texts that all read as numbers become numbers; texts of which none does lose their quotes.
void convert_parent_subfield_values(T_parent_subfield& parent_subfield) {
    for (std::string& text : parent_subfield.string_values) {
        std::int32_t number = 0;
        if (get_number(text, &number)) {
            parent_subfield.int_values.push_back(number);
        } else {
            remove_surrounding_quotes(text);
        }
    }
    // For 80 443, both sizes are 2 and the texts are dropped. For 80 "http" they are 1 and 2,
    // which is fatal. A parent without values has 0 and 0 and comes out unchanged. The comparison
    // needs int_values to be empty on entry, so a parent is converted once.
    if (parent_subfield.int_values.size() == parent_subfield.string_values.size()) {
        parent_subfield.string_values.clear();
    } else if (!parent_subfield.int_values.empty()) {
        M_FATAL(
            "PARENT_SUBFIELD_VALUES must be integers or strings, NOT both. NB: if you want a string "
            "like 12, use \"12\".");
    }
}

}  // namespace

void read_file_velk_until_types(std::istringstream& is, T_morvane_protocol_data_base& data, T_stats& stats) {
    M_TRACE_ENTER("read_file_velk_until_types", "");
    bool is_types_found = false;
    while (!at_end_of_stream(is)) {
        const std::string keyword = read_word(is);
        if (keyword == "PROTO_TYPE_DEFINITIONS") {
            is_types_found = true;
            break;
        }
        const auto P_keyword = std::ranges::find(K_keywords, keyword, &T_keyword::keyword);
        if (P_keyword == std::end(K_keywords)) {
            M_FATAL("unexpected keyword=" << keyword);
        }
        P_keyword->read({is, data, stats, P_keyword->keyword});
    }

    // PROTONAME is read up to the end of its line, so blanks after the name are still in it.
    remove_trailing_blanks(data.proto_name);
    // A trailer of 4 bytes gives 32 bits. The product is computed in 64 bits because 8 times a
    // large 32-bit length would overflow. A length of 0, or the -1 of a keyword not given, leaves
    // the size alone.
    if (data.msg_trailer_length > 0) {
        data.type_definitions.trailer_sizeof_bits = std::int64_t{data.msg_trailer_length} * 8;
    }
    if (!is_types_found) {
        M_FATAL("PROTO_TYPE_DEFINITIONS not found");
    }
    for (T_parent_subfield& parent_subfield : data.parent_subfields) {
        convert_parent_subfield_values(parent_subfield);
    }
    remove_surrounding_quotes(data.heuristic_function);
}

}  // namespace morvane
