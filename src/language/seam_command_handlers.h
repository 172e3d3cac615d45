// Seam to interpreter/: the handlers that run the commands, named by the rows of the command table and
// defined in interpreter/. Each has the field-handler contract: false means the command failed and has
// said why, in an "Error" line on os_err and to the builder.
#pragma once

#include <string_view>

#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

// Commands that change the state of the interpretation until its end.
bool frame_to_any_set(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_output(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_byte_order(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_decoder(T_context& context, const T_field_type_name& field, const T_data_names& names);

// Commands that stand on the frame cursor.
bool frame_to_any_save_position(T_context& context, const T_field_type_name& field,
                                const T_data_names& names);
enum E_move_kind { E_move_goto_position, E_move_position_bytes, E_move_position_bits };
template <E_move_kind K_kind>
bool frame_to_any_move_position(T_context& context, const T_field_type_name& field,
                                const T_data_names& names);
bool frame_to_any_padding_bits(T_context& context, const T_field_type_name& field, const T_data_names& names);
template <int K_bits_per_unit>
bool frame_to_any_check_eof_distance(T_context& context, const T_field_type_name& field,
                                     const T_data_names& names);

// Commands that show something.
enum E_print_kind { E_print_kind_print, E_print_kind_debug_print };
template <E_print_kind K_kind>
bool frame_to_any_print(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_cmd(T_context& context, const T_field_type_name& field, const T_data_names& names);
// Reports like the others, and fails the field.
bool frame_to_any_fatal(T_context& context, const T_field_type_name& field, const T_data_names& names);
bool frame_to_any_chrono(T_context& context, const T_field_type_name& field, const T_data_names& names);

// The "Error" line on os_err, the builder text through output_error; false.
bool report_command_error(T_context& context, const T_field_type_name& field, const T_data_names& names,
                          std::string_view os_err_line, std::string_view builder_text);

}  // namespace morvane
