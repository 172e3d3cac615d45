/*
 * Copies bits of a frame into bytes, checking each request before the cursor moves. Odd bits go
 * through read_less_1_byte and whole bytes through read_n_bytes, which copies them at once on a
 * byte boundary and otherwise assembles each with read_number.
 */
#include "frame/T_frame_data.h"

#include <algorithm>

namespace morvane {

T_frame_data::T_frame_data(std::span<const std::uint8_t> bytes)
    : T_frame_cursor(bytes.data(), 0, static_cast<std::int32_t>(bytes.size() * 8)) {
    // At the limit, 255 * 2^20 bytes make 2139095040 bits, which still fit the signed 32-bit
    // counts.
    M_CHECK_LE(bytes.size(), K_max_frame_bytes);
}

std::uint8_t T_frame_data::read_1_byte() {
    M_CHECK_GE(A_remaining_bits, 8);
    return static_cast<std::uint8_t>(read_number(8));
}

std::uint8_t T_frame_data::read_less_1_byte(std::int16_t n_bits) {
    M_CHECK_GE(n_bits, 1);
    M_CHECK_LE(n_bits, 7);
    return static_cast<std::uint8_t>(read_number(n_bits));
}

void T_frame_data::read_n_bits(std::int32_t n_bits, void* P_n_bytes_read_void, std::int32_t n_bytes_read) {
    M_CHECK_GE(n_bits, 1);
    M_CHECK_NE(P_n_bytes_read_void, nullptr);
    M_CHECK_GE(n_bytes_read, 1);
    M_CHECK_RELATION("n_bytes_read * 8", std::int64_t{n_bytes_read} * 8, >=, "<", "n_bits", n_bits);
    M_CHECK_GE(A_remaining_bits, n_bits);
    auto* P_out = static_cast<std::uint8_t*>(P_n_bytes_read_void);
    // The odd bits go first so that the result is right-aligned: 12 bits 0xABC are stored as 0x0A,
    // 0xBC.
    if (n_bits % 8 != 0) {
        *P_out++ = read_less_1_byte(static_cast<std::int16_t>(n_bits % 8));
    }
    if (n_bits >= 8) {
        read_n_bytes(n_bits / 8, P_out);
    }
}

void T_frame_data::read_n_bytes(std::int32_t n_bytes, void* P_n_bytes_read_void) {
    const std::int64_t n_bits = std::int64_t{n_bytes} * 8;
    M_CHECK_GE(n_bytes, 1);
    M_CHECK_NE(P_n_bytes_read_void, nullptr);
    M_CHECK_GE(A_remaining_bits, n_bits);
    auto* P_out = static_cast<std::uint8_t*>(P_n_bytes_read_void);
    if (is_physically_at_beginning_of_byte()) {
        std::copy_n(A_P_bytes, n_bytes, P_out);
        advance(n_bits);
    } else {
        std::generate_n(P_out, n_bytes, [this] { return read_1_byte(); });
    }
}

}  // namespace morvane
