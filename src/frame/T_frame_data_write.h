#pragma once

#include <cstdint>

#include "frame/T_frame_cursor.h"

namespace morvane {

// Writes bits at any alignment. The bits before and after those written keep their values.
struct T_frame_data_write : T_frame_cursor<std::uint8_t> {
    using T_frame_cursor::T_frame_cursor;

    void write_1_byte(std::uint8_t value);
    // The low 1 to 8 bits of the value.
    void write_less_1_byte(std::uint8_t value, std::int16_t n_bits);
    void write_n_bytes(std::int32_t n_bytes, const void* P_n_bytes_write_void);

private:
    void write_bits(std::uint8_t value, int n_bits);
};

}  // namespace morvane
