/*
 * Merges values into the bytes of a frame. The public methods check the count and the room left,
 * then rely on write_bits, which checks nothing itself and stores before it moves the cursor.
 * Whole bytes on a byte boundary are copied directly.
 */
#include "frame/T_frame_data_write.h"

#include <algorithm>

namespace morvane {

void T_frame_data_write::write_bits(std::uint8_t value, int n_bits) {
    // The bits as they lie in a window over this byte and the next.
    const int shift = 16 - get_bit_in_byte() - n_bits;
    // For 4 bits at bit 6, shift is 6 and mask 0x3C0: the low two bits of this byte, the top two
    // of the next.
    const unsigned mask = ((1U << n_bits) - 1) << shift;
    const unsigned bits = (unsigned{value} << shift) & mask;

    A_P_bytes[0] = static_cast<std::uint8_t>((A_P_bytes[0] & ~(mask >> 8)) | bits >> 8);
    // From shift 8 up the bits all fit in the first byte, and the next one may lie beyond the
    // buffer.
    if (shift < 8) {
        A_P_bytes[1] = static_cast<std::uint8_t>((A_P_bytes[1] & ~mask) | bits);
    }
    advance(n_bits);
}

void T_frame_data_write::write_1_byte(std::uint8_t value) {
    M_CHECK_GE(A_remaining_bits, 8);
    write_bits(value, 8);
}

void T_frame_data_write::write_less_1_byte(std::uint8_t value, std::int16_t n_bits) {
    if (n_bits == 8) {
        write_1_byte(value);
        return;
    }
    M_CHECK_GE(n_bits, 1);
    M_CHECK_LE(n_bits, 7);
    M_CHECK_GE(A_remaining_bits, n_bits);
    write_bits(value, n_bits);
}

void T_frame_data_write::write_n_bytes(std::int32_t n_bytes, const void* P_n_bytes_write_void) {
    const std::int64_t n_bits = std::int64_t{n_bytes} * 8;
    M_CHECK_GE(n_bytes, 1);
    M_CHECK_NE(P_n_bytes_write_void, nullptr);
    M_CHECK_GE(A_remaining_bits, n_bits);
    const auto* P_in = static_cast<const std::uint8_t*>(P_n_bytes_write_void);
    if (is_physically_at_beginning_of_byte()) {
        std::copy_n(P_in, n_bytes, A_P_bytes);
        advance(n_bits);
    } else {
        std::for_each_n(P_in, n_bytes, [this](std::uint8_t byte) { write_bits(byte, 8); });
    }
}

}  // namespace morvane
