// What a frame handle designates: only the decode stream frame bound to the running interpretation.
#pragma once

#include "common/C_value.h"
#include "model/T_interpret_data.h"

namespace morvane {

// Fatal with `no_data_message` for the handle 0, and with the function's name for any other value
// that does not designate the bound decode stream frame.
T_decode_stream_frame& get_decode_stream_frame(T_interpret_data& data, const C_value& handle,
                                               const char* function_name, const char* no_data_message);

}  // namespace morvane
