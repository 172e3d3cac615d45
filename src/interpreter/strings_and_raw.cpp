#include "interpreter/strings_and_raw.h"

namespace morvane {

bool frame_to_raw(T_context& /*context*/, const T_field_type_name& /*field*/, const T_data_names& /*names*/) {
    return false;
}

bool frame_to_string(T_context& /*context*/, const T_field_type_name& /*field*/,
                     const T_data_names& /*names*/) {
    return false;
}

}  // namespace morvane
