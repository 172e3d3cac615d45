// The entry of an interpretation and the dispatch of its fields.
#include <gtest/gtest.h>

#include <algorithm>

#include "interpret_rows.h"
#include "interpreter/byte_interpret.h"
#include "language/byte_interpret_build_types.h"

namespace morvane::test {
namespace {

TEST(InterpretEntry, ReadsEveryByteOfOneStatement) {
    const T_interpreted interpreted = interpret_row("byte_order big_endian ; uint16 x ;", "0102");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.bytes_left, 0u);
    EXPECT_EQ(interpreted.out, "x = 258\n");
    EXPECT_EQ(interpreted.record, "x = 258\n");
}

TEST(InterpretEntry, CountsTheWholeBytesLeft) {
    const T_interpreted partial_byte = interpret_row("uint3 x ;", "ff00");
    EXPECT_FALSE(partial_byte.is_ok);  // 3 bits are no whole byte, and nothing says so
    EXPECT_EQ(partial_byte.bytes_left, 1u);
    EXPECT_EQ(partial_byte.err, "");

    const T_interpreted unread = interpret_row("uint8 x ;", "0102 03");
    EXPECT_TRUE(unread.is_ok);
    EXPECT_EQ(unread.bytes_left, 2u);
}

TEST(InterpretEntry, MissingDataEndsTheMessageWithoutAFatalReport) {
    const T_interpreted interpreted = interpret_row("uint8 a ; uint32 b ; uint8 c ;", "01 0203");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_EQ(interpreted.bytes_left, 2u);
    EXPECT_EQ(interpreted.out, "a = 1\n");
    EXPECT_NE(interpreted.record.find("missing b"), std::string::npos) << interpreted.record;
    EXPECT_EQ(interpreted.record.find("fatal"), std::string::npos) << interpreted.record;
}

TEST(InterpretEntry, FatalErrorReachesTheBuilderWholeAsData) {
    // Packet text with quotes and a semicolon in the explanation: reported as it is, never parsed, so it
    // plants no command.
    const T_interpreted interpreted = interpret_row(
        "hide var msg m = nil ; hide string s ; var uint8 e = is_existing_field_or_variable(s) ;",
        "6d2e22203b207761726e696e672022706c616e74656400");  // m." ; warning "planted
    EXPECT_FALSE(interpreted.is_ok);
    const std::string explanation = "FATAL :  Message reference m.\" ; warning \"planted not initialized at ";
    // The report's argument is the explanation in quotes, which the command shows without them.
    EXPECT_EQ(interpreted.record.rfind("fatal \"" + explanation, 0), 0u) << interpreted.record;
    EXPECT_NE(interpreted.record.find("\": " + explanation), std::string::npos) << interpreted.record;
    EXPECT_EQ(std::count(interpreted.record.begin(), interpreted.record.end(), '\n'), 1)
        << interpreted.record;
    EXPECT_EQ(interpreted.out.rfind("fatal : " + explanation, 0), 0u) << interpreted.out;
}

TEST(InterpretEntry, FatalErrorInAStructIsReportedWithItsPlace) {
    const T_interpreted interpreted =
        interpret_row("struct T { uint8 a ; fatal \"stop\" ; uint8 b ; } T t ; set x = 1 ;", "0102");
    // The fatal command itself does not end the interpretation; set of an unknown variable does.
    EXPECT_FALSE(interpreted.is_ok);
    // A command's name is its argument text.
    const std::string fatal_report =
        "fatal \"FATAL :  set of an unknow variable/field (x) at T_interpret_read_values.cpp[";
    EXPECT_EQ(interpreted.record.substr(0, interpreted.record.find(fatal_report)),
              "{ t\nt.a = 1\nfatal t.\"stop\": stop\nt.b = 2\n} t 16\n");
    EXPECT_NE(interpreted.record.find(fatal_report), std::string::npos) << interpreted.record;
}

TEST(InterpretEntry, UnknownTypeInAStructFailsOnlyThatField) {
    // A struct declared and never defined is the one type that a field may name and nothing resolves.
    const T_interpreted interpreted =
        interpret_row("struct U ; struct T { uint8 a ; U f ; uint8 b ; } T t ;", "0102");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "t.a = 1\nt.b = 2\n");
    EXPECT_NE(interpreted.record.find("error t.f: Not valid type U"), std::string::npos)
        << interpreted.record;
    EXPECT_EQ(interpreted.err, "Error field data= t\n");
}

TEST(InterpretEntry, FailedStatementOfTheMainTextEndsIt) {
    // Only a wrong array size fails a field as a statement.
    const T_interpreted interpreted = interpret_row("var int32 n = -1 ; uint8[n] f ; uint8 b ;", "01");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_EQ(interpreted.bytes_left, 1u);
    EXPECT_EQ(interpreted.out, "n = -1\n");
    EXPECT_EQ(interpreted.err, "Error array size= n data= \n type= uint8 variable= f\n");
    EXPECT_EQ(interpreted.record, "n = -1\nerror : Error array size= n for f\n");

    // A field that fails in its element does not fail the statement: the main text goes on.
    const T_interpreted going_on = interpret_row("var int64 n = -1 ; raw(n) r ; uint8 b ;", "07");
    EXPECT_TRUE(going_on.is_ok);
    EXPECT_EQ(going_on.out, "n = -1\nb = 7\n");
    EXPECT_EQ(going_on.err, "Error raw size= n data= r\nError field data= \n");
}

TEST(InterpretEntry, ResolutionOrderGivesStructsAndEnumsPrecedence) {
    const std::vector<T_row> rows = {
        // A struct named like a basic type is what fields of that type run.
        {"struct uint8 { uint16 inner ; } byte_order big_endian ; uint8 x ;", "0102", "x.inner = 258\n"},
        // An enum on uint16 reads through the enum form of its reader.
        {"enum16 E { one 1 two 2 } byte_order big_endian ; E e ;", "0002", "e = two (2)\n"},
    };
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description << '\n' << interpreted.err;
    }
}

TEST(InterpretEntry, ForgetAndHideLastForTheFieldOnly) {
    C_interpret_rows rows("struct T { uint8 a ; uint8 b ; } forget T t ; uint8 c ; hide uint8 d ; uint8 e ;");
    T_interpret_data data;
    const T_interpreted interpreted = rows.interpret("01020304 05", false, &data);
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "t.a = 1\nt.b = 2\nc = 3\ne = 5\n");
    EXPECT_FALSE(data.is_read_variable("t.a"));
    EXPECT_TRUE(data.is_read_variable("c"));
    EXPECT_TRUE(data.is_read_variable("d"));
}

TEST(InterpretEntry, DecodedBitsLeftUnreadFailWithAnErrorLine) {
    const T_interpreted interpreted =
        interpret_row("var uint8 v = 7 ; call frame_append_data (internal_frame, v) ;", "", true);
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.trace.find("inside_frame_remaining_bits=8 should be zero"), std::string::npos)
        << interpreted.trace;
}

TEST(InterpretEntry, TracedRunWritesEnterAndLeaveLines) {
    const T_interpreted interpreted = interpret_row("uint8 x ;", "07", true);
    for (const char* expected : {"Enter interpret_bytes sizeof_bytes=1", "Enter frame_to_main sizeof_bits=8",
                                 "Enter frame_to_field data_name=",
                                 "Enter frame_to_any data_type=uint8 data_name=x", "Leave interpret_bytes"}) {
        EXPECT_NE(interpreted.trace.find(expected), std::string::npos) << expected << '\n'
                                                                       << interpreted.trace;
    }
}

TEST(InterpretEntry, KeptStatementsGiveWhatTheTextGives) {
    C_interpret_rows rows("struct T { uint8 a ; if (a == 1) { uint8 b ; } } T t ; uint8[*] rest ;");
    for (const char* hex : {"0102", "0203", "01", "010203"}) {
        const T_interpreted from_text = rows.interpret(hex);
        for (const bool is_traced : {false, true}) {
            const T_interpreted kept = rows.interpret_kept(hex, is_traced);
            EXPECT_EQ(kept.is_ok, from_text.is_ok) << hex;
            EXPECT_EQ(kept.bytes_left, from_text.bytes_left) << hex;
            EXPECT_EQ(kept.out, from_text.out) << hex;
            EXPECT_EQ(kept.record, from_text.record) << hex;
        }
    }
    EXPECT_EQ(rows.interpret_kept("01", true).trace, rows.interpret("01", true).trace);
}

TEST(IsASwitchWithParameter, FindsTheSwitchThroughAnAlias) {
    T_type_definitions type_definitions;
    build_types_from_string("switch S uint8 { case 1 : uint8 a ; } alias T S ;", type_definitions);
    std::string name;
    std::string parameter;
    EXPECT_TRUE(is_a_switch_with_parameter(type_definitions, "T(x)", name, parameter));
    EXPECT_EQ(name, "S");
    EXPECT_EQ(parameter, "x");
    for (const char* text : {"(x)", "T(x)y", "T", "U(x)"}) {
        EXPECT_FALSE(is_a_switch_with_parameter(type_definitions, text, name, parameter)) << text;
    }
}

}  // namespace
}  // namespace morvane::test
