// Where a reader takes its bits: the decode stream when it holds them, the packet when it is empty, the
// decoder's input while a decoder runs.
#include <gtest/gtest.h>

#include <memory>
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
