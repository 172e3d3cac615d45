#pragma once

#include <cstdint>

#include "frame/T_frame_data.h"

namespace morvane {

// The bits that decoders have produced and readers have not yet taken. Appending more than the buffer
// holds is fatal and appends nothing.
class T_decode_stream_frame {
public:
    static constexpr int K_capacity_bytes = 10000;

    // Leaves the buffer as it is: nothing beyond the bits written is ever read.
    T_decode_stream_frame() { reset(); }
    T_decode_stream_frame(const T_decode_stream_frame&) = delete;
    T_decode_stream_frame& operator=(const T_decode_stream_frame&) = delete;

    T_frame_data& get_reader() { return A_reader; }
    std::int32_t get_bits_written() const { return A_reader.A_initial_sizeof_bits; }
    std::int32_t get_unread_bits() const { return A_reader.A_remaining_bits; }

    void reset() { A_reader = T_frame_data(A_buffer, 0, 0); }
    void reset_if_all_read() {
        if (get_bits_written() != 0 && get_unread_bits() == 0) {
            reset();
        }
    }

    void write_1_byte(std::uint8_t value);
    // The low 1 to 8 bits of the value.
    void write_less_1_byte(std::uint8_t value, int data_bit_size);
    void write_n_bytes(const void* P_bytes, std::int32_t n_bytes);

private:
    template <class T_write>
    void append(const T_write& write);

    T_frame_data A_reader;  // it ends where the next bit is written
    std::uint8_t A_buffer[K_capacity_bytes];
};

struct T_interpret_inside_frame {
    // Fatal when none is bound.
    T_decode_stream_frame* get_P_decode_stream_frame() const {
        M_CHECK_NE(AP_decode_stream_frame, nullptr);
        return AP_decode_stream_frame;
    }
    // What descriptions know the bound frame by. It is never 0 and changes with each binding.
    std::int64_t get_frame_handle() const { return K_first_frame_handle + A_nb_of_bindings; }

    static constexpr std::int64_t K_first_frame_handle = std::int64_t{1} << 48;
    T_decode_stream_frame* AP_decode_stream_frame = nullptr;  // not owned
    int A_nb_of_bindings = 0;
};

// One interpretation at a time: binding a second frame is fatal.
class C_decode_stream_frame_temporary {
public:
    C_decode_stream_frame_temporary(T_interpret_inside_frame& interpret_inside_frame,
                                    T_decode_stream_frame* P_frame);
    C_decode_stream_frame_temporary(const C_decode_stream_frame_temporary&) = delete;
    C_decode_stream_frame_temporary& operator=(const C_decode_stream_frame_temporary&) = delete;
    ~C_decode_stream_frame_temporary() { A_inside_frame.AP_decode_stream_frame = nullptr; }

private:
    T_interpret_inside_frame& A_inside_frame;
};

}  // namespace morvane
