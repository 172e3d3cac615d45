// The settings a field carries for the time it runs: forgetting what it reads, hide or show, its decoder
// and its byte order. They are put in force in that order and undone in the reverse order on every exit.
#pragma once

#include "model/T_field_type_name.h"
#include "model/T_interpret_data.h"

namespace morvane {

// Takes back at its end every variable read since its start, when the field says "forget".
class C_forget_read_variables_temporary {
public:
    C_forget_read_variables_temporary(T_interpret_read_values& read_values, bool must_forget)
        : A_read_values(read_values),
          A_last_idx(must_forget ? read_values.get_last_read_variable_idx() : K_not_armed) {}
    C_forget_read_variables_temporary(const C_forget_read_variables_temporary&) = delete;
    C_forget_read_variables_temporary& operator=(const C_forget_read_variables_temporary&) = delete;
    ~C_forget_read_variables_temporary() {
        if (A_last_idx != K_not_armed) {
            A_read_values.sup_all_read_variables_after(A_last_idx);
        }
    }

private:
    static constexpr int K_not_armed = -2;
    T_interpret_read_values& A_read_values;
    int A_last_idx;
};

class C_field_settings_temporary {
public:
    C_field_settings_temporary(T_interpret_data& data, const T_field_type_name& field)
        : A_forget(data, field.must_forget),
          A_output_level(data, field.output_level_delta),
          A_decoder(data, field.str_decoder_function),
          A_byte_order(data, field.str_byte_order) {}

private:
    C_forget_read_variables_temporary A_forget;
    C_output_level_temporary A_output_level;
    C_decoder_temporary A_decoder;
    C_byte_order_temporary A_byte_order;
};

}  // namespace morvane
