#pragma once

#include <cstdint>

#include "common/byte_interpret_common_fatal.h"

namespace morvane {

// A position among the bits of a buffer that it does not own, most significant bit first. Copies move
// independently. Leaving the frame is fatal and moves nothing; counts have 64 bits so that none wraps
// before it is checked.
template <class T_byte>
struct T_frame_cursor {
    T_frame_cursor() = default;
    T_frame_cursor(T_byte* P_bytes, std::int16_t bit_offset, std::int32_t sizeof_bits)
        : A_P_bytes(P_bytes),
          A_initial_P_bytes(P_bytes),
          A_remaining_bits(sizeof_bits),
          A_initial_sizeof_bits(sizeof_bits),
          A_initial_bit_offset(bit_offset) {}

    // Bits since the start of the frame.
    std::int32_t get_bit_offset() const { return A_initial_sizeof_bits - A_remaining_bits; }
    // The same in the terms of the positions that values carry.
    std::int32_t get_position() const { return A_position_offset_base + get_bit_offset(); }
    // 0 is the most significant bit.
    int get_bit_in_byte() const { return (A_initial_bit_offset + get_bit_offset()) & 7; }
    std::int32_t get_remaining_bytes() const { return A_remaining_bits / 8; }
    bool is_physically_at_beginning_of_byte() const { return get_bit_in_byte() == 0; }

    bool can_move_bit(std::int64_t bit_offset) const {
        return bit_offset <= A_remaining_bits && bit_offset >= -get_bit_offset();
    }
    bool can_move_bit_forward(std::int64_t bit_offset) const {
        M_CHECK_GE(bit_offset, 0);
        return bit_offset <= A_remaining_bits;
    }

    void move_bit(std::int64_t bit_offset) {
        M_CHECK(can_move_bit(bit_offset));
        advance(bit_offset);
    }
    void move_bit_forward(std::int64_t bit_offset) {
        M_CHECK(can_move_bit_forward(bit_offset));
        advance(bit_offset);
    }
    void move_bit_forward(std::int32_t n_bytes, std::int16_t n_bits) {
        move_bit_forward(std::int64_t{n_bytes} * 8 + n_bits);
    }

    void set_bit_offset(std::int64_t bit_offset) {
        M_CHECK_GE(bit_offset, 0);
        M_CHECK_LE(bit_offset, A_initial_sizeof_bits);
        advance(bit_offset - get_bit_offset());
    }
    void set_bit_offset_from_position(std::int64_t position) {
        set_bit_offset(position - A_position_offset_base);
    }
    void set_position_offset_base(std::int32_t position) { A_position_offset_base = position; }

    T_byte* A_P_bytes = nullptr;  // the byte that holds the next bit
    T_byte* A_initial_P_bytes = nullptr;
    std::int32_t A_remaining_bits = 0;
    std::int32_t A_initial_sizeof_bits = 0;
    std::int32_t A_position_offset_base = 0;  // position of the frame's first bit
    std::int16_t A_initial_bit_offset = 0;    // of the frame's first bit in its first byte

protected:
    // The caller has checked the move.
    void advance(std::int64_t n_bits) {
        A_remaining_bits -= static_cast<std::int32_t>(n_bits);
        A_P_bytes = A_initial_P_bytes + ((A_initial_bit_offset + get_bit_offset()) >> 3);
    }
};

}  // namespace morvane
