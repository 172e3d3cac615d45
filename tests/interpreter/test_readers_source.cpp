// Where a reader takes its bits: the decode stream when it holds them, the packet when it is empty, the
// decoder's input while a decoder runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/C_byte_interpret_exception.h"
#include "interpret_rows.h"
#include "interpreter/basic_type_readers.h"
#include "interpreter/basic_value_reads.h"
#include "model/T_field_type_name.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {
namespace {

class ReadSource : public testing::Test {
protected:
    ReadSource() { field.type = field.name = "x"; }

    // Reads one uint8 named x through its reader; the packet holds 0x11 0x22.
    C_value read_uint8() {
        get_basic_type_reader("uint8", false)(context, field, names);
        return *data.get_P_value_of_read_variable("x");
    }

    T_type_definitions type_definitions;
    std::unique_ptr<T_interpret_data> P_data =
        std::make_unique<T_interpret_data>();  // its destructor may throw
    T_interpret_data& data = *P_data;
    std::unique_ptr<T_decode_stream_frame> P_decode_stream = std::make_unique<T_decode_stream_frame>();
    C_decode_stream_frame_temporary binding{data, P_decode_stream.get()};
    std::vector<std::uint8_t> bytes{0x11, 0x22};
    T_frame_data packet{bytes};
    T_context context{type_definitions, packet, data};
    T_field_type_name field;
    T_data_names names{C_full_name().with_element("x"), "x"};
};

TEST_F(ReadSource, DecodedBitsComeFirstAndTheStreamStartsAgainOnceRead) {
    packet.set_position_offset_base(100);
    P_decode_stream->write_1_byte(0xAB);
    const C_value decoded = read_uint8();
    EXPECT_EQ(decoded.get_int(), 0xAB);
    EXPECT_EQ(packet.A_remaining_bits, 16);  // the packet gave nothing for it
    EXPECT_EQ(decoded.get_bit_position_offset(), 100);
    EXPECT_EQ(decoded.get_bit_position_size(), 0);
    EXPECT_EQ(P_decode_stream->get_bits_written(), 0);

    const C_value read = read_uint8();
    EXPECT_EQ(read.get_int(), 0x11);
    EXPECT_EQ(read.get_bit_position_offset(), 100);
    EXPECT_EQ(read.get_bit_position_size(), 8);

    // Bits written and all taken by another reader: the next read starts the stream again too.
    P_decode_stream->write_1_byte(0xCD);
    P_decode_stream->get_reader().read_1_byte();
    EXPECT_EQ(read_uint8().get_int(), 0x22);
    EXPECT_EQ(P_decode_stream->get_bits_written(), 0);
}

// Whole bytes of the packet with no decoder about are read straight from it; while a decoder runs, the
// same bytes come through get_read_source. Nothing of the value may tell the two apart.
TEST_F(ReadSource, WholeBytesOfThePacketGiveTheSameValueWhicheverWayTheyAreRead) {
    bytes = {0xF1, 0x82, 0x03, 0x84, 0x05, 0x86, 0x07, 0x88, 0x09, 0x8A};
    packet = T_frame_data(bytes);
    packet.set_position_offset_base(100);
    const auto read = [&](const char* type_name) {
        packet.set_bit_offset(8);
        get_basic_type_reader(type_name, false)(context, field, names);
        return std::pair(*data.get_P_value_of_read_variable("x"), packet.get_bit_offset());
    };
    for (const char* type_name :
         {"int8", "uint8", "int16", "uint16", "int24", "uint24", "int32", "uint32", "int40", "uint40",
          "int48", "uint48", "int64", "uint64", "float32", "float64", "char", "schar", "uchar"}) {
        for (const bool is_big_endian : {true, false}) {
            SCOPED_TRACE(std::string(type_name) + (is_big_endian ? " big" : " little"));
            is_big_endian ? data.set_big_endian() : data.set_little_endian();
            const auto [straight, straight_end] = read(type_name);
            const C_decoder_running_temporary running(data);
            const auto [from_source, source_end] = read(type_name);
            EXPECT_EQ(straight.get_type(), from_source.get_type());
            EXPECT_EQ(straight.as_int(), from_source.as_int());
            EXPECT_EQ(straight.as_string(), from_source.as_string());
            EXPECT_EQ(straight.is_shown_unsigned(), from_source.is_shown_unsigned());
            EXPECT_EQ(straight.get_bit_position_offset(), 108);
            EXPECT_EQ(straight.get_bit_position_offset(), from_source.get_bit_position_offset());
            EXPECT_EQ(straight.get_bit_position_size(), from_source.get_bit_position_size());
            EXPECT_EQ(straight.get_external_type_bit_size(), from_source.get_external_type_bit_size());
            EXPECT_EQ(straight_end, source_end);
        }
    }
}

TEST_F(ReadSource, TooFewDecodedBitsWithoutADecoderAreFatal) {
    P_decode_stream->write_less_1_byte(5, 3);
    try {
        read_uint8();
        FAIL() << "no fatal error";
    } catch (const C_byte_interpret_exception& exception) {
        EXPECT_EQ(exception.A_exception_type, E_exception_fatal);
        EXPECT_NE(exception.A_message.find(
                      "Not enough data into inside_frame (3 bits < 8) and no decoder to fill it"),
                  std::string::npos)
            << exception.A_message;
    }
    EXPECT_EQ(packet.A_remaining_bits, 16);
}

TEST_F(ReadSource, ADecoderReadsItsInputFromThePacket) {
    P_decode_stream->write_1_byte(0xAB);
    const C_decoder_running_temporary running(data);
    EXPECT_EQ(read_uint8().get_int(), 0x11);
    EXPECT_EQ(P_decode_stream->get_unread_bits(), 8);
}

// A decoder that gives the complement of each input byte, as many bytes as it is asked for.
constexpr std::string_view K_invert =
    "function void invert (in frame out_frame, in uint32 bits) { loop_nb_times (bits / 8) "
    "{ hide uint8 b ; call frame_append_data (out_frame, b ^ 255) ; } }\n";

TEST(ReadDecoded, ReadersAskTheDecoderForWhatTheyLack) {
    const struct {
        const char* statements;
        const char* hex;
        const char* expected_record;
    } rows[] = {
        {"byte_order big_endian; uint16{decoder=invert} a; uint8 b;", "FEFD 07", "a = 258\nb = 7\n"},
        // Up to a decoded zero byte; the next read decodes again.
        {"string{decoder=invert} s; raw{decoder=invert}(1) r; uint8 d;", "9E9DFF 00 01",
         "s = ab\nraw r 8 raw  [decoded]\nd = 1\n"},
        {"raw{decoder=invert}(*) r;", "9E9DFF0001", "raw r 40 raw  [decoded]\n"},
        {"string{decoder=invert}(2) s; string_nl{decoder=invert} t;", "9E9D 9EF5 9C", "s = ab\nt = a\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.statements);
        const test::T_interpreted interpreted =
            test::interpret_row(std::string(K_invert) + row.statements, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
        EXPECT_EQ(interpreted.record, row.expected_record);
    }
}

TEST(ReadDecoded, TheDecodingIsTracedWithTheBitsMissing) {
    const std::string trace =
        test::interpret_row(std::string(K_invert) + "uint16{decoder=invert} a;", "FEFD", true).trace;
    EXPECT_NE(trace.find("Enter read_decode_data must_decode_stream 16\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Leave read_decode_data must_decode_stream\n"), std::string::npos);
}

}  // namespace
}  // namespace morvane
