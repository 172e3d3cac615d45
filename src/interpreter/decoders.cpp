#include "interpreter/decoders.h"

namespace morvane {

void decode_data_size(T_context&, const T_data_names&, std::int64_t) {}

void decode_data_bytes_until(T_context&, const T_data_names&, std::optional<std::uint8_t>,
                             std::optional<std::uint8_t>) {}

T_frame_function get_frame_function(std::string_view) {
    return nullptr;
}

}  // namespace morvane
