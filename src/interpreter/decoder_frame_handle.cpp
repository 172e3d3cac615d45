/*
 * Resolves a handle by comparing it with the one of the running interpretation, never by turning
 * the number into a pointer, so a wrong integer from a description ends in a fatal error.
 */
#include "interpreter/decoder_frame_handle.h"

namespace morvane {

T_decode_stream_frame& get_decode_stream_frame(T_interpret_data& data, const C_value& handle,
                                               const char* function_name, const char* no_data_message) {
    const std::int64_t value = handle.get_int();
    if (value == 0) {
        M_FATAL(no_data_message);
    }
    if (value != data.get_frame_handle() || data.AP_decode_stream_frame == nullptr) {
        M_FATAL(function_name << " frame (" << value
                              << ") is not the frame of this interpretation (internal_frame)");
    }
    return *data.AP_decode_stream_frame;
}

}  // namespace morvane
