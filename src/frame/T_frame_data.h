#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/T_frame_cursor.h"

namespace morvane {

// Positions are 32-bit numbers of bits, with room left for those of decoded data.
constexpr std::size_t K_max_frame_bytes = 255 << 20;

// Reads bits at any alignment. Bytes are stored in the order of the frame: byte order is the caller's.
struct T_frame_data : T_frame_cursor<const std::uint8_t> {
    using T_frame_cursor::T_frame_cursor;
    explicit T_frame_data(std::span<const std::uint8_t> bytes);

    std::uint8_t read_1_byte();
    // 1 to 7 bits, right-aligned.
    std::uint8_t read_less_1_byte(std::int16_t n_bits);
    // The bits right-aligned over as many bytes as they need; `n_bytes_read` is the size of the buffer,
    // and one too small for the bits is fatal.
    void read_n_bits(std::int32_t n_bits, void* P_n_bytes_read_void, std::int32_t n_bytes_read);
    void read_n_bytes(std::int32_t n_bytes, void* P_n_bytes_read_void);

    // 1 to 64 bits as a big-endian number.
    std::uint64_t read_number(int n_bits) {
        M_CHECK_GE(n_bits, 1);
        M_CHECK_LE(n_bits, 64);
        M_CHECK_GE(A_remaining_bits, n_bits);
        const std::uint8_t* P_byte = A_P_bytes;
        const int in_first_byte = 8 - get_bit_in_byte();
        advance(n_bits);

        std::uint64_t number = *P_byte & ((1U << in_first_byte) - 1);
        int missing = n_bits - in_first_byte;
        if (missing <= 0) {
            return number >> -missing;
        }
        for (; missing >= 8; missing -= 8) {
            number = number << 8 | *++P_byte;
        }
        return missing == 0 ? number : number << missing | P_byte[1] >> (8 - missing);
    }

    // 1 to 8 whole bytes from a byte boundary, as a big-endian number: read_number(8 * n_bytes) there.
    std::uint64_t read_bytes(int n_bytes) {
        M_CHECK_GE(n_bytes, 1);
        M_CHECK_LE(n_bytes, 8);
        M_CHECK(is_physically_at_beginning_of_byte());
        M_CHECK_GE(A_remaining_bits, n_bytes * 8);
        std::uint64_t number = 0;
        for (int idx = 0; idx < n_bytes; ++idx) {
            number = number << 8 | A_P_bytes[idx];
        }
        A_P_bytes += n_bytes;
        A_remaining_bits -= n_bytes * 8;
        return number;
    }
};

}  // namespace morvane
