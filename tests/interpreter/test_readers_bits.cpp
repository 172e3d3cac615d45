// How the bits of one value become the number its storage holds.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/hexa.h"
#include "common/trace.h"
#include "interpreter/basic_value_reads.h"
#include "model/T_interpret_byte_order.h"

namespace morvane {
namespace {

// One row: skipped_bits moves the frame first, then the value is read. For "ABCDEF" with 4 bits
// skipped, a 12-bit type takes BCD: big-endian int12 gives 0xBCD - 4096 = -1075. Little-endian
// swaps the two bytes of 0x0BCD to 0xCD0B: uint12 keeps all of it, while int12 has the value of
// its low 12 bits, 0xD0B - 4096 = -757.
struct T_bits_case {
    const char* type;
    const char* hex_bytes;
    int skipped_bits;
    bool is_big_endian;
    // Compared with what narrow returns, as a signed 64-bit number, so the largest uint64 is
    // written -1.
    std::int64_t expected;
    // Frame size less the skipped and the read bits: 24 - 4 - 16 = 4 for uint16 in "ABCDEF".
    int expected_bits_left;
};

// Examples on both sides of each rule: whole bytes or not, signed or not, either byte order, any
// alignment, and the not masked layout of little-endian bit groups.
const T_bits_case K_bits_cases[] = {
    {"int16", "FFFE", 0, true, -2, 0},
    {"uint16", "1234", 0, true, 0x1234, 0},
    {"uint16", "1234", 0, false, 0x3412, 0},
    {"uint16", "ABCDEF", 4, true, 0xBCDE, 4},
    {"uint16", "ABCDEF", 4, false, 0xDEBC, 4},
    {"int24", "FFFFFE", 0, true, -2, 0},
    {"int24", "FEFFFF", 0, false, -2, 0},
    {"uint24", "FFFFFE", 0, true, 0xFFFFFE, 0},
    {"int12", "8000", 0, true, -2048, 4},
    {"int12", "7FF0", 0, true, 2047, 4},
    {"uint12", "FFF0", 0, true, 4095, 4},
    {"int12", "ABCDEF", 4, true, -1075, 8},
    {"int12", "ABCDEF", 4, false, -757, 8},
    {"uint12", "ABCDEF", 4, false, 0xCD0B, 8},
    {"uint4", "A5", 0, true, 0xA, 4},
    {"uint4", "A5", 0, false, 0xA, 4},
    {"uint1", "80", 0, true, 1, 7},
    {"int3", "A0", 0, true, -3, 5},
    {"int40", "FFFFFFFFFE", 0, true, -2, 0},
    {"uint40", "FFFFFFFFFE", 0, true, 0xFFFFFFFFFE, 0},
    {"uint64", "FFFFFFFFFFFFFFFF", 0, true, -1, 0},
    {"int64", "0102030405060708", 0, false, 0x0807060504030201, 0},
    {"int8", "80", 0, true, -128, 0},
    {"char", "C8", 0, true, -56, 0},
    {"schar", "C8", 0, true, -56, 0},
    {"uchar", "C8", 0, true, 200, 0},
    {"uint32", "0180000001", 4, true, 0x18000000, 4},
};

TEST(ReadData, PutsTheBitsIntoTheStorageInTheByteOrderOfTheData) {
    for (const T_bits_case& test : K_bits_cases) {
        SCOPED_TRACE(std::string(test.type) + " " + test.hex_bytes +
                     (test.is_big_endian ? " big" : " little"));
        std::vector<std::uint8_t> bytes;
        hexa_string_to_frame(test.hex_bytes, bytes);
        T_frame_data frame(bytes);
        frame.move_bit_forward(test.skipped_bits);
        T_interpret_byte_order byte_order;
        test.is_big_endian ? byte_order.set_big_endian() : byte_order.set_little_endian();

        const T_basic_type& type = *get_P_basic_type(test.type);
        std::uint64_t storage = 0;
        // The sign argument is true just for the "int" names. "char" and "schar" pass false and
        // still give -56 for C8, once narrow has taken the storage to the type.
        ASSERT_TRUE(read_data(frame, type, byte_order.A_must_invert, test.type[0] == 'i', storage));
        EXPECT_EQ(type.narrow(storage), test.expected);
        EXPECT_EQ(frame.A_remaining_bits, test.expected_bits_left);
    }
}

TEST(ReadData, TooFewBitsReadNothingAndSaySoInTheTrace) {
    const std::vector<std::uint8_t> bytes{0x12, 0x34};
    T_frame_data frame(bytes);
    frame.move_bit_forward(4);
    std::ostringstream trace;
    // The trace must go back to the previous stream before the local one is destroyed, so no check
    // that could leave the test stands in between.
    std::ostream& previous = set_trace_stream(trace);
    std::uint64_t storage = 0;
    const bool is_read = read_data(frame, *get_P_basic_type("int16"), false, true, storage);
    set_trace_stream(previous);

    EXPECT_FALSE(is_read);
    EXPECT_EQ(frame.A_remaining_bits, 12);
    EXPECT_EQ(storage, 0U);
    EXPECT_NE(trace.str().find("Not enough bits (12 instead of 16) for read int16 (signed short) !"),
              std::string::npos)
        << trace.str();
    // With position 0, rfind looks at the first character alone: the trace must begin with F.
    EXPECT_EQ(trace.str().rfind('F', 0), 0U) << trace.str();
}

}  // namespace
}  // namespace morvane
