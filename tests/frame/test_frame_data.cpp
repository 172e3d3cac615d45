/*
 * Checks the bit cursors that read and write a byte buffer at arbitrary bit offsets, the first bit
 * of a byte being the most significant. Reads are compared with a slow bit-by-bit model or with
 * another read method, and writes with an expected buffer built one bit at a time. After an access
 * the tests also look at the cursor, because its byte pointer, bit offset and remaining count have
 * to move together. The failure tables reuse one cursor, which shows that a refused call has
 * neither moved it nor, for the writer, touched the buffer.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/fixtures.h"
#include "frame/T_frame_data.h"
#include "frame/T_frame_data_write.h"

namespace morvane {
namespace {

using namespace test;

// The cursors point straight into this array, as the comparisons of A_P_bytes with K_bytes.data()
// show, so it has to outlive them.
constexpr std::array<std::uint8_t, 4> K_bytes = {0xAB, 0xCD, 0xEF, 0x01};

// The constructor takes its length in bits, hence the factor 8: the cursor covers 32 bits, and
// bit_offset may run from 0 to 32.
T_frame_data frame_at(std::int32_t bit_offset) {
    T_frame_data frame(K_bytes.data(), 0, K_bytes.size() * 8);
    frame.set_bit_offset(bit_offset);
    return frame;
}

// The bits of K_bytes from `offset` on, the first one most significant.
std::uint64_t reference_bits(int offset, int n_bits) {
    std::uint64_t number = 0;
    for (int bit = offset; bit < offset + n_bits; ++bit) {
        // Bit 0 of the stream is the top bit of byte 0, hence 7 - bit % 8. For offset 3 and 5
        // bits, 0xAB is 10101011, its last five bits are 01011, and the result is 11.
        number = number << 1 | ((K_bytes[bit / 8] >> (7 - bit % 8)) & 1);
    }
    return number;
}

TEST(Frame_data, reads_at_bit_offsets) {
    T_frame_data frame = frame_at(3);
    // Bits 3 to 10 take 01011 from 0xAB and 110 from 0xCD, which makes 01011110, or 0x5E.
    EXPECT_EQ(frame.read_1_byte(), 0x5E);
    EXPECT_EQ(frame.A_P_bytes, K_bytes.data() + 1);
    EXPECT_EQ(frame.get_bit_in_byte(), 3);

    frame = frame_at(6);
    // The read crosses a byte edge: 11 from 0xAB and 110 from 0xCD give 11110. The cursor then
    // stands at bit 11, so 21 of the 32 bits remain.
    EXPECT_EQ(frame.read_less_1_byte(5), 0x1E);
    EXPECT_EQ(frame.A_P_bytes, K_bytes.data() + 1);
    EXPECT_EQ(frame.get_bit_in_byte(), 3);
    EXPECT_EQ(frame.A_remaining_bits, 21);

    std::uint8_t buffer[2] = {};
    frame = frame_at(0);
    // A count that is not a multiple of 8 is right-aligned in the destination: 12 bits fill 0x0A
    // 0xBC, with the spare high bits of the first byte zero. The next read resumes at bit 12.
    frame.read_n_bits(12, buffer, 2);
    EXPECT_EQ(buffer[0], 0x0A);
    EXPECT_EQ(buffer[1], 0xBC);
    frame.read_n_bits(8, buffer, 1);
    EXPECT_EQ(buffer[0], 0xDE);
    EXPECT_EQ(frame.get_bit_offset(), 20);
}

TEST(Frame_data, every_width_at_every_offset_reads_the_right_bits) {
    // Sixteen offsets cover the eight alignments in two different bytes. The furthest two-byte
    // read ends at bit 31, still within the 32 available.
    for (int offset = 0; offset < 16; ++offset) {
        for (int n_bits = 1; n_bits <= 7; ++n_bits) {
            T_frame_data frame = frame_at(offset);
            EXPECT_EQ(frame.read_less_1_byte(n_bits), reference_bits(offset, n_bits))
                << offset << " " << n_bits;
            EXPECT_EQ(frame.get_bit_offset(), offset + n_bits);
            EXPECT_EQ(frame.A_P_bytes, K_bytes.data() + (offset + n_bits) / 8);
        }
        T_frame_data frame = frame_at(offset);
        std::uint8_t bytes[2] = {};
        frame.read_n_bytes(2, bytes);
        EXPECT_EQ(bytes[0] << 8 | bytes[1], reference_bits(offset, 16)) << offset;
        // The width stops at what remains after the offset, so the longest read ends exactly at
        // the end of the buffer.
        for (int n_bits = 1; n_bits <= 32 - offset; ++n_bits) {
            EXPECT_EQ(frame_at(offset).read_number(n_bits), reference_bits(offset, n_bits))
                << offset << " " << n_bits;
        }
    }
    // At offset 1, 64 bits touch nine bytes, more than a 64-bit accumulator can hold at once. The
    // skipped top bit of 0x80 must not appear in the result, and the last byte is 7 shifted left
    // with the first bit of 0xFF added: 0x0F.
    const std::array<std::uint8_t, 9> wide = {0x80, 1, 2, 3, 4, 5, 6, 7, 0xFF};
    T_frame_data frame(wide.data(), 0, 72);
    frame.move_bit_forward(1);
    EXPECT_EQ(frame.read_number(64), 0x0002040608'0A0C0FULL);
}

// read_bytes needs a byte-aligned cursor and must then agree with read_number in both value and
// final state. The largest case, 8 bytes from byte 2, ends exactly at the tenth byte.
TEST(Frame_data, whole_bytes_read_as_the_same_number_of_bits) {
    const std::array<std::uint8_t, 10> bytes = {0x80, 1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF};
    for (int first_byte = 0; first_byte <= 2; ++first_byte) {
        for (int n_bytes = 1; n_bytes <= 8; ++n_bytes) {
            T_frame_data by_bytes(bytes.data(), 0, bytes.size() * 8);
            by_bytes.move_bit_forward(std::int64_t{first_byte} * 8);
            // The copy is a cursor of its own over the same bytes, so both reads start from the
            // same place.
            T_frame_data by_bits = by_bytes;
            EXPECT_EQ(by_bytes.read_bytes(n_bytes), by_bits.read_number(n_bytes * 8))
                << first_byte << " " << n_bytes;
            EXPECT_EQ(by_bytes.A_P_bytes, by_bits.A_P_bytes);
            EXPECT_EQ(by_bytes.A_remaining_bits, by_bits.A_remaining_bits);
        }
    }
}

// 40,000 exceeds the signed 16-bit range and 320,000 exceeds the unsigned one, so a narrow counter
// for bytes or bits would fail here.
TEST(Frame_data, forty_thousand_bytes_in_one_call) {
    // The spare byte supplies the last bits when the read starts at offset 3.
    std::vector<std::uint8_t> bytes(40'001);
    for (std::size_t idx = 0; idx < bytes.size(); ++idx) {
        bytes[idx] = static_cast<std::uint8_t>(idx * 7);
    }
    for (const int offset : {0, 3}) {
        T_frame_data frame(bytes);
        frame.move_bit_forward(offset);
        std::vector<std::uint8_t> read(40'000);
        frame.read_n_bytes(40'000, read.data());
        EXPECT_EQ(frame.get_bit_offset(), 320'000 + offset);
        // With offset 0 the second term shifts a whole byte out and contributes 0, so one formula
        // serves both offsets.
        EXPECT_EQ(read[39'999],
                  static_cast<std::uint8_t>(bytes[39'999] << offset | bytes[40'000] >> (8 - offset)));
        // set_bit_offset counts from the start of the buffer, not from the current place, and so
        // rewinds after the long read.
        frame.set_bit_offset(offset);
        // 320,005 bits need 40,001 destination bytes. From offset 3 the read ends at bit 320,008,
        // the very last of the buffer. The temporary vector lives until the call has returned.
        frame.read_n_bits(40'000 * 8 + 5, std::vector<std::uint8_t>(40'001).data(), 40'001);
        EXPECT_EQ(frame.get_bit_offset(), 320'005 + offset);
    }
}

TEST(Frame_data, positioning) {
    T_frame_data frame = frame_at(0);
    // An offset equal to the size is valid and means the end: nothing remains, and a move by 0 is
    // still allowed there.
    frame.set_bit_offset(32);
    EXPECT_EQ(frame.A_remaining_bits, 0);
    EXPECT_TRUE(frame.can_move_bit_forward(0));
    EXPECT_FALSE(frame.can_move_bit_forward(1));
    EXPECT_TRUE(frame.can_move_bit(-32));
    EXPECT_FALSE(frame.can_move_bit(-33));
    frame.move_bit(-32);
    EXPECT_EQ(frame.A_P_bytes, K_bytes.data());
    EXPECT_EQ(frame.get_remaining_bytes(), 4);
    // The two-argument form adds bytes and bits: 1 * 8 + 4 is 12. Of the 20 bits left, two whole
    // bytes are counted and the other 4 bits are dropped.
    frame.move_bit_forward(1, 4);
    EXPECT_EQ(frame.get_bit_offset(), 12);
    EXPECT_EQ(frame.get_remaining_bytes(), 2);
    EXPECT_FALSE(frame.is_physically_at_beginning_of_byte());

    T_frame_data copy = frame;
    copy.move_bit_forward(4);
    EXPECT_EQ(frame.get_bit_offset(), 12);
    EXPECT_TRUE(copy.is_physically_at_beginning_of_byte());

    // A position is the bit offset plus a base, so with base 100 the position 108 is offset 8, the
    // start of 0xCD.
    frame.set_position_offset_base(100);
    frame.set_bit_offset_from_position(108);
    EXPECT_EQ(frame.get_bit_offset(), 8);
    EXPECT_EQ(frame.get_position(), 108);
    EXPECT_EQ(frame.read_1_byte(), 0xCD);
}

// A default cursor and one with an address but zero bits behave alike: a move by 0 is allowed, and
// a read fails on the remaining count.
TEST(Frame_data, an_empty_cursor) {
    for (T_frame_data frame : {T_frame_data(), T_frame_data(K_bytes.data(), 0, 0)}) {
        EXPECT_EQ(frame.get_remaining_bytes(), 0);
        EXPECT_TRUE(frame.can_move_bit_forward(0));
        EXPECT_EQ(fatal_message([&] { frame.read_1_byte(); }), "A_remaining_bits (0)  < 8 (8) ");
    }
}

// Starting at bit 4 leaves 28 bits and an unaligned cursor, which is what makes read_bytes(1)
// fail. The row with 300,000,000 bytes expects 2,400,000,000 bits in its message, a product that
// does not fit in 32 signed bits. Rows that need another offset build their own cursor through
// frame_at.
TEST(Frame_data, failed_checks_name_the_condition_and_move_nothing) {
    T_frame_data frame = frame_at(4);
    std::uint8_t buffer[8] = {};
    const struct {
        std::function<void()> operation;
        std::string message;
    } K_cases[] = {
        {[&] { frame.set_bit_offset(-1); }, "bit_offset (-1)  < 0 (0) "},
        {[&] { frame.set_bit_offset(33); }, "bit_offset (33)  > A_initial_sizeof_bits (32) "},
        {[&] { (void)frame.can_move_bit_forward(-1); }, "bit_offset (-1)  < 0 (0) "},
        {[&] { frame.move_bit_forward(-1); }, "bit_offset (-1)  < 0 (0) "},
        {[&] { frame.move_bit_forward(29); }, "can_move_bit_forward(bit_offset) is false"},
        {[&] { frame.move_bit(-5); }, "can_move_bit(bit_offset) is false"},
        {[&] { frame.read_less_1_byte(8); }, "n_bits (8)  > 7 (7) "},
        {[&] { frame.read_less_1_byte(0); }, "n_bits (0)  < 1 (1) "},
        {[&] { frame.read_n_bytes(0, buffer); }, "n_bytes (0)  < 1 (1) "},
        {[&] { frame.read_n_bytes(-3, buffer); }, "n_bytes (-3)  < 1 (1) "},
        {[&] { frame.read_n_bytes(1, nullptr); },
         "P_n_bytes_read_void (" + get_string(static_cast<void*>(nullptr)) + ")  == nullptr (nullptr) "},
        {[&] { frame.read_n_bytes(4, buffer); }, "A_remaining_bits (28)  < n_bits (32) "},
        {[&] { frame.read_n_bytes(300'000'000, buffer); }, "A_remaining_bits (28)  < n_bits (2400000000) "},
        {[&] { frame.read_n_bits(0, buffer, 1); }, "n_bits (0)  < 1 (1) "},
        {[&] { frame.read_n_bits(8, nullptr, 1); },
         "P_n_bytes_read_void (" + get_string(static_cast<void*>(nullptr)) + ")  == nullptr (nullptr) "},
        {[&] { frame.read_n_bits(8, buffer, 0); }, "n_bytes_read (0)  < 1 (1) "},
        {[&] { frame.read_n_bits(17, buffer, 2); }, "n_bytes_read * 8 (16)  < n_bits (17) "},
        {[&] { frame.read_n_bits(29, buffer, 4); }, "A_remaining_bits (28)  < n_bits (29) "},
        {[&] { frame_at(30).read_less_1_byte(3); }, "A_remaining_bits (2)  < n_bits (3) "},
        {[&] { frame_at(25).read_1_byte(); }, "A_remaining_bits (7)  < 8 (8) "},
        {[&] { frame.read_bytes(0); }, "n_bytes (0)  < 1 (1) "},
        {[&] { frame.read_bytes(9); }, "n_bytes (9)  > 8 (8) "},
        {[&] { frame.read_bytes(1); }, "is_physically_at_beginning_of_byte() is false"},
        {[&] { frame_at(16).read_bytes(3); }, "A_remaining_bits (16)  < n_bytes * 8 (24) "},
    };
    for (const auto& [operation, message] : K_cases) {
        EXPECT_EQ(fatal_message(operation), message);
        // Checked after each row, so a refused call that moved the cursor is caught at once and
        // not blamed on a later row.
        EXPECT_EQ(frame.get_bit_offset(), 4);
        EXPECT_EQ(frame.A_P_bytes, K_bytes.data());
    }
}

TEST(Frame_data_write, writes_only_its_bits_at_any_offset) {
    // Zeros reveal bits set by mistake, ones reveal bits cleared by mistake.
    for (const std::uint8_t background : {0x00, 0xFF}) {
        for (int offset = 0; offset < 16; ++offset) {
            // The writer accepts 8 bits here, whereas read_less_1_byte stops at 7.
            for (int n_bits = 1; n_bits <= 8; ++n_bits) {
                // The pattern is 0xA5 over zeros and its complement 0x5A over ones. Bits of the
                // value above n_bits are passed in as they are and must not reach the buffer.
                const auto value = static_cast<std::uint8_t>(0xA5 ^ background);
                std::array<std::uint8_t, 3> bytes;
                bytes.fill(background);
                std::array<std::uint8_t, 3> expected = bytes;
                for (int bit = 0; bit < n_bits; ++bit) {
                    const int at = offset + bit;
                    const int mask = 0x80 >> (at % 8);
                    // The low n_bits of the value go out, highest first. For 0xA5, 3 bits and
                    // offset 6 over zeros, 101 lands on bits 6 to 8, and the bytes become 0x02
                    // 0x80.
                    const bool is_set = (value >> (n_bits - 1 - bit) & 1) != 0;
                    expected[at / 8] = static_cast<std::uint8_t>(is_set ? expected[at / 8] | mask
                                                                        : expected[at / 8] & ~mask);
                }

                T_frame_data_write writer(bytes.data(), 0, 24);
                writer.set_bit_offset(offset);
                writer.write_less_1_byte(value, static_cast<std::int16_t>(n_bits));
                EXPECT_EQ(bytes, expected) << offset << " " << n_bits << " " << int{background};
                EXPECT_EQ(writer.get_bit_offset(), offset + n_bits);
                EXPECT_EQ(writer.A_P_bytes, bytes.data() + (offset + n_bits) / 8);
            }
        }
    }
}

// After the 3-bit field the following bytes straddle byte edges: 101 and the top of 0xC3 share the
// first byte as 0xB8. The total is 3 + 8 + 16 = 27 bits.
TEST(Frame_data_write, bits_then_bytes_read_back) {
    std::array<std::uint8_t, 6> bytes = {};
    T_frame_data_write writer(bytes.data(), 0, 48);
    writer.write_less_1_byte(0b101, 3);
    writer.write_1_byte(0xC3);
    const std::uint8_t source[2] = {0x12, 0x34};
    writer.write_n_bytes(2, source);
    EXPECT_EQ(writer.get_bit_offset(), 27);

    T_frame_data reader(bytes.data(), 0, 48);
    EXPECT_EQ(reader.read_less_1_byte(3), 0b101);
    EXPECT_EQ(reader.read_1_byte(), 0xC3);
    std::uint8_t read[2] = {};
    reader.read_n_bytes(2, read);
    EXPECT_EQ(read[0], 0x12);
    EXPECT_EQ(read[1], 0x34);

    // Offset 40 is byte-aligned and starts the last of the six bytes, which covers the unshifted
    // write up to the end of the buffer.
    writer.set_bit_offset(40);
    writer.write_n_bytes(1, source);
    EXPECT_EQ(bytes[5], 0x12);
}

// At bit 10 of 16, 6 bits remain. A width of 8 fails with the same text as write_1_byte, while 9
// is reported against the limit of 7.
TEST(Frame_data_write, failed_checks_write_nothing) {
    std::array<std::uint8_t, 2> bytes = {};
    T_frame_data_write writer(bytes.data(), 0, 16);
    writer.set_bit_offset(10);
    const std::uint8_t source[2] = {0xFF, 0xFF};
    const struct {
        std::function<void()> operation;
        std::string message;
    } K_cases[] = {
        {[&] { writer.write_1_byte(0xFF); }, "A_remaining_bits (6)  < 8 (8) "},
        {[&] { writer.write_less_1_byte(0xFF, 7); }, "A_remaining_bits (6)  < n_bits (7) "},
        {[&] { writer.write_less_1_byte(0xFF, 0); }, "n_bits (0)  < 1 (1) "},
        {[&] { writer.write_less_1_byte(0xFF, 9); }, "n_bits (9)  > 7 (7) "},
        {[&] { writer.write_less_1_byte(0xFF, 8); }, "A_remaining_bits (6)  < 8 (8) "},
        {[&] { writer.write_n_bytes(0, source); }, "n_bytes (0)  < 1 (1) "},
        {[&] { writer.write_n_bytes(1, nullptr); }, "P_n_bytes_write_void (" +
                                                        get_string(static_cast<const void*>(nullptr)) +
                                                        ")  == nullptr (nullptr) "},
        {[&] { writer.write_n_bytes(1, source); }, "A_remaining_bits (6)  < n_bits (8) "},
    };
    for (const auto& [operation, message] : K_cases) {
        EXPECT_EQ(fatal_message(operation), message);
        EXPECT_EQ(writer.get_bit_offset(), 10);
    }
    // The attempted data is all ones, so a stray write would leave a bit set in one of the two
    // bytes.
    EXPECT_EQ(bytes[0] | bytes[1], 0);
}

}  // namespace
}  // namespace morvane
