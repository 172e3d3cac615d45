// The commands, through whole interpretations: what each writes on os_out and os_err, and reports.
#include <gtest/gtest.h>

#include <sstream>

#include "interpret_rows.h"
#include "interpreter/commands.h"
#include "interpreter/help_texts.h"

namespace morvane::test {
namespace {

void expect_out(const std::vector<T_row>& rows) {
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
    }
}

TEST(Commands, PrintShowsTextsFormatsAndVariables) {
    expect_out({
        {"print \"plain text\" ;", "", "plain text\n"},
        {"print 'single quoted' ;", "", "single quoted\n"},
        {"uint8 a ; print (\"a=%d hex=%02x\", a, a + 1) ;", "0A", "a = 10\na=10 hex=0b\n"},
        {"uint8 a ; print a ;", "07", "a = 7\na -> 7\n"},
        // Every variable whose name starts so, in the order read.
        {"uint8 ab ; uint8 b ; uint8 ac ; print a* ;", "010203", "ab = 1\nb = 2\nac = 3\nab -> 1\nac -> 3\n"},
        {"print nothing_of_that_name ;", "", "nothing_of_that_name\n"},
        {"print 12 ;", "", "12 -> \n"},
        {"uint8{d=hex} a ; print a ;", "1F", "a = 0x1f (31)\na -> 0x1f\n"},
    });
}

TEST(Commands, ExpertCommandsPrefixTheirWordAndReportWithIt) {
    const T_interpreted interpreted = interpret_row(
        "uint8 a ; chat (\"n=%d\", a) ; note \"n\" ; warning \"w\" ; error \"e\" ; fatal \"f\" ; uint8 b ;",
        "0102");
    // fatal fails its field only: the next field is read.
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out, "a = 1\nchat : n=1\nnote : n\nwarning : w\nerror : e\nfatal : f\nb = 2\n");
    EXPECT_EQ(
        interpreted.record,
        "a = 1\nchat (\"n=%d\", a): n=1\nnote \"n\": n\nwarning \"w\": w\nerror \"e\": e\nfatal \"f\": f\n"
        "b = 2\n");
}

TEST(Commands, OneReportForEachVariableOfAPattern) {
    const T_interpreted interpreted = interpret_row("uint8 x1 ; uint8 x2 ; warning x* ;", "0102");
    EXPECT_EQ(interpreted.out, "x1 = 1\nx2 = 2\nwarning : x1 -> 1\nwarning : x2 -> 2\n");
    EXPECT_EQ(interpreted.record, "x1 = 1\nx2 = 2\nwarning x*: x1 -> 1\nwarning x*: x2 -> 2\n");
}

TEST(Commands, OutputLevelDecidesWhatPrintsShow) {
    expect_out({
        {"output ++ ; output ++ ; print output ;", "", "output level = 2\n"},
        {"debug_print \"hidden\" ; output ++ ; debug_print \"shown\" ;", "", "debug_print : shown\n"},
        {"print \"shown\" ; output -- ; print \"hidden\" ; chat \"always\" ;", "", "shown\nchat : always\n"},
        {"hide print \"hidden\" ; print \"shown\" ;", "", "shown\n"},
        // The level changed by output lasts beyond the field that holds the command.
        {"struct T { output ++ ; } T t ; print output ;", "", "output level = 1\n"},
    });
    const T_interpreted dump = interpret_row("uint8 a ; output ++ ; debug_print a ;", "05");
    EXPECT_EQ(dump.out.rfind("a = 5\ndebug_print : a -> 5  type=integer", 0), 0u) << dump.out;
}

TEST(Commands, ByteOrderLastsAndIsPrinted) {
    const bool is_little_endian_host = T_interpret_byte_order().is_little_endian();
    const std::string host = is_little_endian_host ? "little_endian" : "big_endian";
    expect_out({
        {"byte_order big_endian ; uint16 a ; print byte_order ;", "0102",
         "a = 258\ndata is big_endian and host is " + host + " so integer or float read are " +
             (is_little_endian_host ? "" : "not ") + "inverted.\n"},
        {"struct T { byte_order big_endian ; } byte_order little_endian ; T t ; uint16 a ;", "0102",
         "a = 258\n"},
        // A field's own byte order puts back, at its end, the one it found.
        {"struct T { byte_order big_endian ; } byte_order little_endian ; T{byte_order=little_endian} t ; "
         "uint16 a ;",
         "0102", "a = 513\n"},
        {"byte_order as_host ; print byte_order ;", "",
         "data is " + host + " and host is " + host + " so integer or float read are not inverted.\n"},
    });
}

TEST(Commands, DecoderLastsUnlessTheFieldHasItsOwn) {
    expect_out({
        {"struct T { decoder decoder_utf16le ; } T t ; uint8 a ; uint8 b ;", "4100 4200", "a = 65\nb = 66\n"},
        {"struct T { decoder decoder_utf16le ; } T{decoder=nil} t ; uint8 a ; uint8 b ;", "41 00",
         "a = 65\nb = 0\n"},
        {"decoder decoder_utf16le ; uint8 a ; decoder nil ; uint8 b ;", "4100 42", "a = 65\nb = 66\n"},
    });
}

TEST(Commands, SetAssignsAnExistingVariable) {
    expect_out({
        {"uint8 a ; set a = a + 1 ; print a ;", "01", "a = 1\na -> 2\n"},
        {"uint8[2] v ; var int8 i = 1 ; set v[i] = 7 ; print v[1] ;", "0102",
         "v[0] = 1\nv[1] = 2\ni = 1\nv[1] -> 7\n"},
    });
    const T_interpreted unknown = interpret_row("set nobody = 1 ;", "");
    EXPECT_FALSE(unknown.is_ok);
    EXPECT_NE(unknown.record.find("set of an unknow variable/field (nobody)"), std::string::npos)
        << unknown.record;
}

TEST(Commands, PositionCommandsMoveTheCursor) {
    expect_out({
        {"uint8 a ; save_position p ; print p ;", "01", "a = 1\np -> 8\n"},
        // goto_position to a place saved before a struct reads the struct again.
        {"struct T { uint8 x ; } save_position p ; T t ; goto_position p ; T again ;", "05",
         "t.x = 5\nagain.x = 5\n"},
        {"uint8 n ; move_position_bytes n ; uint8 b ;", "01 FF 02", "n = 1\nb = 2\n"},
        {"uint8 a ; move_position_bits -8 ; uint8 b ;", "01", "a = 1\nb = 1\n"},
        // Exactly to the end and back exactly to the start are allowed.
        {"move_position_bits 16 ; move_position_bytes -2 ; uint16 a ;", "0000", "a = 0\n"},
        // 13 bits left: 5 are skipped.
        {"uint3 a ; padding_bits pad ; uint8 b ;", "E0 07", "a = 7\nb = 7\n"},
        {"uint8 a ; check_eof_distance_bytes 4 ; check_eof_distance_bits 0x20 ; move_position_bytes 4 ;",
         "00 01020304", "a = 0\n"},
    });
}

struct T_error_row {
    const char* description;
    const char* hex;
    const char* os_err_line;
    const char* builder_line;
    const char* out_after;  // the cursor has not moved
};

TEST(Commands, FailedCommandsSayWhyAndLeaveTheStateAlone) {
    const T_error_row rows[] = {
        {"uint8 a ; move_position_bytes -2 ; uint8 b ;", "0102",
         "Error move_position_bytes -2 goes 8 bits before beginning of data.",
         "error -2: Error move_position_bytes -2 goes 8 bits before beginning of data.", "a = 1\nb = 2\n"},
        {"uint8 n ; move_position_bits n ; uint8 b ;", "0902",
         "Error move_position_bits n goes 1 bits after end of data.",
         "error n: Error move_position_bits n goes 1 bits after end of data.", "n = 9\nb = 2\n"},
        {"uint8 a ; goto_position 0x30 ; uint8 b ;", "0102",
         "Error goto_position 0x30 goes 32 bits after end of data.",
         "error 0x30: Error goto_position 0x30 goes 32 bits after end of data.", "a = 1\nb = 2\n"},
        {"move_position_bits nothing ; uint8 b ;", "02", "Error unknow position nothing",
         "error nothing: Error unknow position nothing", "b = 2\n"},
        {"uint8 a ; check_eof_distance_bytes 4 ; uint8 b ;", "00 0102030405",
         "Error check_eof_distance_bytes 32 bits != 40 bits",
         "error 4: Error check_eof_distance_bytes 32 bits != 40 bits", "a = 0\nb = 1\n"},
        {"check_eof_distance_bits abc ; uint8 b ;", "02",
         "Error check_eof_distance_bits abc is NOT a number.",
         "error abc: Error check_eof_distance_bits abc is not a number", "b = 2\n"},
        // Counts are not allowed to wrap: this one would be a move of exactly the 8 bits left.
        {"move_position_bytes 0x2000000000000001 ; uint8 b ;", "02",
         "Error move_position_bytes 0x2000000000000001 goes 18446744073709551616 bits after end of data.",
         "error 0x2000000000000001: Error move_position_bytes 0x2000000000000001 goes 18446744073709551616 "
         "bits "
         "after end of data.",
         "b = 2\n"},
        {"var int64 n = -9223372036854775807 - 1 ; move_position_bytes n ; uint8 b ;", "02",
         "Error move_position_bytes n goes 73786976294838206464 bits before beginning of data.",
         "error n: Error move_position_bytes n goes 73786976294838206464 bits before beginning of data.",
         "n = -9223372036854775808\nb = 2\n"},
        {"uint8 a ; goto_position -9223372036854775807 ; uint8 b ;", "0102",
         "Error goto_position -9223372036854775807 goes 9223372036854775807 bits before beginning of data.",
         "error -9223372036854775807: Error goto_position -9223372036854775807 goes 9223372036854775807 bits "
         "before "
         "beginning of data.",
         "a = 1\nb = 2\n"},
        {"check_eof_distance_bytes 0x1000000000000000 ; uint8 b ;", "02",
         "Error check_eof_distance_bytes 9223372036854775808 bits != 8 bits",
         "error 0x1000000000000000: Error check_eof_distance_bytes 9223372036854775808 bits != 8 bits",
         "b = 2\n"},
    };
    for (const T_error_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description;
        EXPECT_EQ(interpreted.err.rfind(std::string(row.os_err_line) + '\n', 0), 0u)
            << row.description << '\n'
            << interpreted.err;
        EXPECT_NE(interpreted.record.find(std::string(row.builder_line) + '\n'), std::string::npos)
            << row.description << '\n'
            << interpreted.record;
        EXPECT_EQ(interpreted.out, row.out_after) << row.description;
    }
}

// The parser lets only the right words reach these two; a record made otherwise still fails soundly.
TEST(Commands, OutputAndByteOrderRefuseOtherWords) {
    T_type_definitions type_definitions;
    T_interpret_data data;
    T_frame_data frame(std::span<const std::uint8_t>{});
    std::ostringstream os_err;
    T_context context{type_definitions, frame, data, S_null_stream, os_err};
    C_recording_builder builder;
    const C_byte_interpret_builder_temporary current_builder(&builder);
    const C_full_name root;

    T_field_type_name field;
    field.type = "output";
    field.name = "+-";
    EXPECT_FALSE(get_command_handler("output")(context, field, {root.with_element("x"), field.name}));
    field.type = "byte_order";
    field.name = "middle_endian";
    EXPECT_FALSE(get_command_handler("byte_order")(context, field, {root.with_element("x"), field.name}));

    EXPECT_EQ(os_err.str(), "Error output  x\nError byte_order x\n");
    EXPECT_EQ(builder.record,
              "error x: Error unknow output value +-\nerror x: Error unknow byte_order middle_endian\n");
    EXPECT_EQ(data.A_output_level, 0);
    EXPECT_FALSE(data.A_must_invert);
    EXPECT_EQ(get_command_handler("call"), nullptr);
    EXPECT_EQ(get_command_handler("uint8"), nullptr);
}

TEST(Commands, SpecialArgumentsOfPrint) {
    const T_interpreted definitions =
        interpret_row("struct T { uint8 x ; } print struct ; print alias ;", "");
    EXPECT_NE(definitions.out.find("struct T : "), std::string::npos) << definitions.out;
    EXPECT_NE(definitions.out.find("alias frame : int64\n"), std::string::npos) << definitions.out;
    EXPECT_EQ(definitions.record, "");  // these go to os_out only

    const T_interpreted all = interpret_row("uint8 a ; print all ;", "01 0203");
    EXPECT_NE(all.out.find("enum bool8 : "), std::string::npos);
    const std::size_t switch_line = all.out.find("print switch NOT implemented.\ndata is ");
    const std::size_t output_line = all.out.find("\noutput level = 0\nPtr = ");
    const std::size_t position_line = all.out.find("\nNb bits to read = 16\n");
    EXPECT_NE(switch_line, std::string::npos) << all.out;
    EXPECT_LT(switch_line, output_line);
    EXPECT_LT(output_line, position_line);
    EXPECT_NE(all.record.find("print all: output level = 0\nprint all: Ptr = "), std::string::npos)
        << all.record;
    EXPECT_NE(all.record.find("  Nb bits to read = 16\n"), std::string::npos) << all.record;
}

TEST(Commands, HelpWritesBothTextsWithEverySection) {
    std::ostringstream help;
    print_help(help);
    const std::string text = help.str();
    std::size_t at = 0;
    for (const char* section : {"*** Rules",
                                "*** Basic types",
                                "*** No Statement value",
                                "*** Transform specifications",
                                "*** Display specifications",
                                "*** Constraint specifications",
                                "*** Local byte order specification",
                                "*** Arrays",
                                "*** Alias",
                                "*** Enum",
                                "*** Bit field",
                                "*** Bit stream (Deprecated)",
                                "*** Struct",
                                "*** Switch",
                                "*** Forward declarations",
                                "*** Commands",
                                "*** Var command",
                                "Set command",
                                "*** Const command",
                                "*** Variable/field name usage",
                                "*** Functions",
                                "*** Built-in functions",
                                "*** Decoder",
                                "*** Specific commands",
                                "*** Others commands",
                                "*** Modifiers"}) {
        const std::size_t found = text.find(section, at);
        EXPECT_NE(found, std::string::npos) << section;
        at = found == std::string::npos ? at : found;
    }
    for (const char* argument : {"help", "syntax"}) {
        const T_interpreted interpreted = interpret_row(std::string("print ") + argument + " ;", "");
        EXPECT_EQ(interpreted.out, text) << argument;
    }
}

TEST(Commands, ChronoPrintsItsTimingText) {
    const T_interpreted interpreted = interpret_row("chrono step ;", "");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.out.rfind("step ", 0), 0u) << interpreted.out;
    EXPECT_NE(interpreted.out.find("  msg="), std::string::npos);
    EXPECT_NE(interpreted.out.find("  cumulative="), std::string::npos);
    EXPECT_EQ(interpreted.record.rfind("chrono step ", 0), 0u) << interpreted.record;
}

// A command has a name (its argument) and opens no group with it, as a struct or a named block would.
TEST(Commands, NoCommandOpensAGroup) {
    for (const std::string_view command : {
             "set x = 2 ;",
             "padding_bits pad ;",
             "debug_print \"d\" ;",
             "print \"p\" ;",
             "chat \"c\" ;",
             "note \"n\" ;",
             "warning \"w\" ;",
             "error \"e\" ;",
             "fatal \"f\" ;",
             "output ++ ;",
             "byte_order little_endian ;",
             "decoder decoder_utf16le ;",
             "save_position here ;",
             "goto_position here ;",
             "move_position_bytes 0 ;",
             "move_position_bits 0 ;",
             "check_eof_distance_bytes 1 ;",
             "check_eof_distance_bits 8 ;",
             "chrono step ;",
         }) {
        const std::string description = "var uint8 x = 1 ; save_position here ; " + std::string(command);
        const T_interpreted interpreted = interpret_row(description, "41");
        EXPECT_EQ(interpreted.record.find("{ "), std::string::npos) << command << '\n' << interpreted.record;
        // Each is read and runs; fatal fails its field, by design.
        EXPECT_EQ(interpreted.err.find("Error"), command.starts_with("fatal") ? 0 : std::string::npos)
            << command << '\n'
            << interpreted.err;
    }
}

}  // namespace
}  // namespace morvane::test
