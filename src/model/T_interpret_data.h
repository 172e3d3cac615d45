#pragma once

#include <cstdint>

#include "common/bounds.h"
#include "model/T_interpret_byte_order.h"
#include "model/T_interpret_chrono.h"
#include "model/T_interpret_decode.h"
#include "model/T_interpret_inside_frame.h"
#include "model/T_interpret_output.h"
#include "model/T_interpret_read_values.h"

namespace morvane {

// The whole state of the interpretation of one message.
struct T_interpret_data final : T_interpret_read_values,
                                T_interpret_output,
                                T_interpret_byte_order,
                                T_interpret_decode,
                                T_interpret_inside_frame,
                                T_interpret_chrono {
    // Like a new state, at the same address: other messages may refer to this one.
    void restart() {
        reset();
        static_cast<T_interpret_output&>(*this) = {};
        static_cast<T_interpret_byte_order&>(*this) = {};
        static_cast<T_interpret_decode&>(*this) = {};
        static_cast<T_interpret_inside_frame&>(*this) = {};
        static_cast<T_interpret_chrono&>(*this) = {};
    }

    // Loop iterations and array elements of the current pass.
    std::int64_t nb_of_iterations = 0;
    std::int64_t max_nb_of_iterations = K_max_iterations;
};

}  // namespace morvane
