#include "model/T_interpret_inside_frame.h"

#include "frame/T_frame_data_write.h"

namespace morvane {

template <class T_write>
void T_decode_stream_frame::append(const T_write& write) {
    T_frame_data_write writer(A_buffer, 0, K_capacity_bytes * 8);
    writer.set_bit_offset(get_bits_written());
    write(writer);
    A_reader.A_remaining_bits += writer.get_bit_offset() - get_bits_written();
    A_reader.A_initial_sizeof_bits = writer.get_bit_offset();
}

void T_decode_stream_frame::write_1_byte(std::uint8_t value) {
    append([=](T_frame_data_write& writer) { writer.write_1_byte(value); });
}

void T_decode_stream_frame::write_less_1_byte(std::uint8_t value, int data_bit_size) {
    if (data_bit_size > 8) {
        M_FATAL("write_less_1_byte  data_bit_size=" << data_bit_size << " must be <= 8");
    }
    append([=](T_frame_data_write& writer) {
        writer.write_less_1_byte(value, static_cast<std::int16_t>(data_bit_size));
    });
}

void T_decode_stream_frame::write_n_bytes(const void* P_bytes, std::int32_t n_bytes) {
    append([=](T_frame_data_write& writer) { writer.write_n_bytes(n_bytes, P_bytes); });
}

C_decode_stream_frame_temporary::C_decode_stream_frame_temporary(
    T_interpret_inside_frame& interpret_inside_frame, T_decode_stream_frame* P_frame)
    : A_inside_frame(interpret_inside_frame) {
    M_CHECK_EQ_AS("interpret_inside_frame.get_P_decode_stream_frame()", A_inside_frame.AP_decode_stream_frame,
                  nullptr);
    A_inside_frame.AP_decode_stream_frame = P_frame;
    ++A_inside_frame.A_nb_of_bindings;
}

}  // namespace morvane
