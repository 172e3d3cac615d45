// Fields that read byte sequences: strings up to a terminator or of a size, and raw data.
#include <gtest/gtest.h>

#include "interpret_rows.h"

namespace morvane::test {
namespace {

// description is source text in the interpreted language and hex the packet it reads.
// expected_record has one line for each recorded field, and expected_bytes_left counts what the
// packet still holds afterwards.
struct T_read_row {
    const char* description;
    const char* hex;
    const char* expected_record;
    std::size_t expected_bytes_left;
};

// The rows given here must all succeed. The bytes left are checked as well as the record, because
// a reader can give the right text and still consume too much or too little.
void expect_reads(std::span<const T_read_row> rows) {
    for (const T_read_row& row : rows) {
        SCOPED_TRACE(std::string(row.description) + " / " + row.hex);
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.record, row.expected_record);
        EXPECT_EQ(interpreted.bytes_left, row.expected_bytes_left);
    }
}

// A terminator is consumed but not kept: "abc" then 00 leaves 3 of 7 bytes. A sized string
// consumes its whole size even if its text ends sooner: string(6) gives "ab" and leaves 1 byte of
// 7. string_nl also ends at a zero byte and drops the 0D before 0A. Size 0 reads nothing, while
// empty parentheses set no limit.
TEST(Strings, EndAtTheirTerminatorOrTheirSize) {
    const T_read_row rows[] = {
        {"string s;", "616263 00 646566", "s = abc\n", 3},
        {"string s;", "616263", "s = abc\n", 0},
        {"string(6) s;", "6162 00 78797A 21", "s = ab\n", 1},
        {"string(2) s;", "616278", "s = ab\n", 1},
        {"string(0) s; string() t;", "61 62", "s = \nt = ab\n", 0},
        {"string_nl s;", "6C696E65 0D0A 72657374", "s = line\n", 4},
        {"string_nl s;", "61 00 62 0A", "s = a\n", 2},
        {"string_nl(8) s;", "6162 0D0A 7778797A", "s = ab\n", 0},
        {"string_nl(4) s;", "0A 78797A", "s = \n", 0},
        {"uint8 n; string(n) s;", "03 616263 64", "n = 3\ns = abc\n", 1},
        // Any alignment: the bytes are the next eight bits each.
        {"uint4 a; string(2) s; uint4 b;", "F6 16 2F", "a = 15\ns = ab\nb = 15\n", 0},
        {"var string s = \"text\"; var string(4) t = \"abcd\";", "", "s = text\nt = abcd\n", 0},
    };
    expect_reads(rows);
}

TEST(Strings, AVarStringMustBeAStringThatFitsItsSize) {
    const struct {
        const char* description;
        const char* expected;
    } cases[] = {
        {"var string s = 5;",
         "fatal : obj_value.get_type() (integer)  != C_value::E_type_string (string)  at "},
        {"var string(3) s = \"abcd\";",
         "fatal : value.size() (4)  > static_cast<size_t>(string_size) (3)  at "},
    };
    for (const auto& test : cases) {
        const T_interpreted interpreted = interpret_row(test.description, "");
        EXPECT_FALSE(interpreted.is_ok);
        // Only the start is compared, since the source place follows " at ".
        EXPECT_EQ(interpreted.out.rfind(test.expected, 0), 0U) << interpreted.out;
    }
}

// raw(0) leaves no record line, and a hidden field leaves none either but still consumes its
// bytes. subproto and insproto read as raw does and differ in the word at the end of their line.
TEST(Raw, ReadsItsBytesAndShowsThemAsADump) {
    const T_read_row rows[] = {
        {"raw(4) r;", "01020304 05", "raw r 32 raw\n", 1},
        {"raw(0) r; uint8 a;", "05", "a = 5\n", 0},
        {"raw(*) r;", "0102030405", "raw r 40 raw\n", 0},
        {"uint8 n; subproto(n) s; insproto(1) i;", "02 AABB CC",
         "n = 2\nraw s 16 subproto\nraw i 8 insproto\n", 0},
        {"hide raw(2) r;", "0102", "", 0},
    };
    expect_reads(rows);

    const T_interpreted interpreted = interpret_row("raw(2) r; uint8 a;", "4142 07");
    EXPECT_EQ(
        interpreted.out,
        "r = \n00000000 : 41 42                                            - AB              \na = 7\n");
}

// raw(*) stops short of the bits reserved for the trailer: 80 - 16 = 64. The trailer bytes 88 99
// are then read as little-endian, 0x9988 = 39304.
TEST(Raw, AllButTheMessageTrailer) {
    C_interpret_rows rows("raw(*) r; uint16 trailer;");
    // Must be set before interpret, which works out the extent of raw(*) from it.
    rows.type_definitions.trailer_sizeof_bits = 16;
    const T_interpreted interpreted = rows.interpret("00112233445566778899");
    EXPECT_TRUE(interpreted.is_ok);
    EXPECT_EQ(interpreted.record, "raw r 64 raw\ntrailer = 39304\n");
}

TEST(StringsAndRaw, TooFewBytesStopTheMessageWithoutMoving) {
    for (const char* type : {"raw", "string"}) {
        const T_interpreted interpreted =
            interpret_row(std::string("uint8 a; ") + type + "(6) r;", "07 0102030405");
        EXPECT_FALSE(interpreted.is_ok);
        // The uint8 took one of six bytes. The failed read asks for 6, finds 5 and consumes none
        // of them.
        EXPECT_EQ(interpreted.bytes_left, 5U) << type;
        EXPECT_EQ(interpreted.err, "Error not enough bytes (5 instead of 6) for data= r\n");
        EXPECT_EQ(interpreted.record, "a = 7\nmissing r: End of packet : not enough data to read r\n");
    }
}

// A count from the packet is never cut to fewer bits.
TEST(StringsAndRaw, AHugeCountIsMissingData) {
    // 0x20000001 bytes are 4294967304 bits, which is 2^32 + 8. Cut to 32 bits that would be 8
    // bits, and the single byte 41 would wrongly satisfy the read.
    for (const char* type : {"raw", "string"}) {
        const T_interpreted interpreted =
            interpret_row(std::string("byte_order big_endian; uint32 n; ") + type + "(n) r;", "20000001 41");
        EXPECT_FALSE(interpreted.is_ok);
        EXPECT_EQ(interpreted.record,
                  "n = 536870913\nmissing r: End of packet : not enough data to read r\n");
        EXPECT_EQ(interpreted.err, "Error not enough bytes (1 instead of 536870913) for data= r\n");
    }
}

TEST(StringsAndRaw, ASizeThatIsNoCountFailsTheField) {
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would be 1, and the byte 07 would be taken as the
    // data.
    const T_interpreted beyond_32_bits =
        interpret_row("byte_order big_endian; int64 n; raw(n) r;", "0000000100000001 07");
    EXPECT_EQ(beyond_32_bits.record, "n = 4294967297\nerror r: Not valid size for r\n");

    for (const char* type : {"raw", "string"}) {
        const T_interpreted interpreted =
            interpret_row(std::string("struct S { ") + type + "(-1) r; uint8 a; }\nS s;", "07");
        // Unlike missing data, a bad size fails its field alone: nothing is consumed, so the next
        // field of the struct still reads 07 and the struct spans 8 bits.
        EXPECT_EQ(interpreted.record, "{ s\nerror s.r: Not valid size for r\ns.a = 7\n} s 8\n") << type;
        EXPECT_NE(interpreted.err.find(std::string("Error ") + type + " size= -1 data= s.r\n"),
                  std::string::npos)
            << interpreted.err;
    }
}

TEST(StringsAndRaw, EnterAndLeaveTheirOwnTraceScope) {
    const std::string trace = interpret_row("raw(1) r; string_nl s;", "01 6100", true).trace;
    for (const char* line : {"Enter frame_to_raw raw\n", "Leave frame_to_raw\n",
                             "Enter frame_to_string string_nl\n", "Leave frame_to_string\n"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line << trace;
    }
}

// After the uint4 the frame stands at bit 4, where raw raises a fatal error, whereas a sized
// string can be read from there.
TEST(Raw, OnlyAtAWholeByte) {
    const T_interpreted interpreted = interpret_row("uint4 a; raw(1) r;", "0102");
    EXPECT_FALSE(interpreted.is_ok);
    EXPECT_NE(interpreted.out.find("fatal : FATAL :  raw managed only a entire byte position at "),
              std::string::npos)
        << interpreted.record;
}

}  // namespace
}  // namespace morvane::test
