/*
 * Finds the handler of a command word and carries out the commands that change the state in
 * context.data: a variable, the output level, the byte order or the decoder. What they set is
 * there for the statements that follow. A refused argument goes through report_command_error,
 * which the position commands use too, and its false becomes the result of the handler.
 */
#include "interpreter/commands.h"

#include <algorithm>

#include "interpreter/C_byte_interpret_builder.h"
#include "language/byte_interpret_compute_expression.h"
#include "language/command_table.h"
#include "language/seam_command_handlers.h"

namespace morvane {
namespace {

std::string get_data_name(const T_data_names& names) {
    return names.full.str();
}

}  // namespace

// Null is an ordinary answer here, so the caller must test it before the call.
T_field_handler get_command_handler(std::string_view type_word) {
    const T_command* P_command = find_command(type_word);
    return P_command == nullptr ? nullptr : P_command->run;
}

// The result is false each time, so that a handler can report and fail in one return statement.
// The line for os_err and the text for the builder are separate, as their wordings may differ.
bool report_command_error(T_context& context, const T_field_type_name& field, const T_data_names& names,
                          std::string_view os_err_line, std::string_view builder_text) {
    M_WRITE_LINE(context.os_err, os_err_line);
    output_error(context, field, names, builder_text);
    return false;
}

bool frame_to_any_set(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    // The value is computed before the expressions in the name's brackets.
    const C_value value = field.value_expression.compute(context, names);
    // A plain name is the same on each run, so its lookup can be cached in the field. With an
    // index it may change: tab[i] is tab[2] when i is 2 and tab[3] on the next turn, so the name
    // is computed each time and no cache is passed.
    if (field.name.find(']') == std::string::npos) {
        context.data.set_read_variable(field.name, value, &field.name_lookup_cache);
    } else {
        context.data.set_read_variable(
            compute_expressions_in_array(context, field.name, names, field.kept_indexed_name), value);
    }
    return true;
}

// Moves the level that print and debug_print compare with: "++" from 0 to 1 lets debug_print
// through, and "--" from 0 to -1 silences print as well.
bool frame_to_any_output(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (field.name == "--") {
        --context.data.A_output_level;
    } else if (field.name == "++") {
        ++context.data.A_output_level;
    } else {
        return report_command_error(context, field, names, "Error output  " + get_data_name(names),
                                    "Error unknow output value " + field.name);
    }
    return true;
}

bool frame_to_any_byte_order(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    if (!context.data.try_set_byte_order(field.name)) {
        return report_command_error(context, field, names, "Error " + field.type + ' ' + get_data_name(names),
                                    "Error unknow byte_order " + field.name);
    }
    return true;
}

// Nothing is checked here: an unknown decoder fails when it is first used.
bool frame_to_any_decoder(T_context& context, const T_field_type_name& field, const T_data_names&) {
    context.data.assign_decoder(field.name);
    return true;
}

}  // namespace morvane
