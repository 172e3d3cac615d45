// The commands that stand on the frame cursor. Counts come from the packet or the description, so they
// are computed wide: no count wraps before it is compared with the frame.
#include <string>

#include "common/get_number.h"
#include "language/seam_command_handlers.h"
#include "model/T_interpret_data.h"

namespace morvane {
namespace {

// A 64-bit count times 8, less a 64-bit position, fits in 128 bits with much room to spare. The
// __extension__ keeps pedantic builds from warning about a type that is not standard C++.
__extension__ using T_wide = __int128;

// Numbers in the 64-bit range, zero among them, go to get_string. The digit loop below therefore
// never meets zero, for which it would give an empty text.
std::string get_wide_string(T_wide number) {
    if (number >= INT64_MIN && number <= INT64_MAX) {
        return get_string(static_cast<std::int64_t>(number));
    }
    const bool is_negative = number < 0;
    std::string digits;
    // The number is divided with its sign on, as the lowest 128-bit value has no positive
    // counterpart. C++ division truncates towards zero, so a negative number gives digits from -9
    // to 0: -9223372036854775809 gives -9 first, turned to '9' below, and the '-' is put in front
    // at the end.
    for (T_wide rest = number; rest != 0; rest /= 10) {
        const auto digit = static_cast<int>(rest % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (is_negative ? -digit : digit)));
    }
    return is_negative ? '-' + digits : digits;
}

// An integer literal, any base prefix allowed, or an integer variable.
bool get_integer_argument(T_interpret_data& data, const std::string& text, std::int64_t& value) {
    // The literal is tried first, and the variables are searched only when the text is no number.
    return get_number(text, &value) || data.get_integer_value_of_read_variable(text, value);
}

// Indexed by E_move_kind in the error text, so the order here must follow the values of the
// enumerators.
constexpr const char* K_move_words[] = {"goto_position", "move_position_bytes", "move_position_bits"};

}  // namespace

// The position is stored under the simple name, in the same measure that goto_position subtracts
// from its argument, so a saved value brings the cursor back to this bit.
bool frame_to_any_save_position(T_context& context, const T_field_type_name&, const T_data_names& names) {
    context.data.add_read_variable(names.simple, C_value(std::int64_t{context.frame.get_position()}));
    return true;
}

// `goto_position` takes a position such as save_position stores; the moves take a relative count.
template <E_move_kind K_kind>
bool frame_to_any_move_position(T_context& context, const T_field_type_name& field,
                                const T_data_names& names) {
    // The argument is reduced to one relative offset in bits, whatever the kind, so that a single
    // range check and a single move serve all three commands.
    std::int64_t argument = 0;
    if (!get_integer_argument(context.data, field.name, argument)) {
        return report_command_error(context, field, names, "Error unknow position " + names.full.str(),
                                    "Error unknow position " + field.name);
    }
    const T_frame_data& frame = context.frame;
    // Widened before the multiplication: a count near INT64_MAX times 8 would overflow in 64 bits.
    T_wide offset = argument;
    if constexpr (K_kind == E_move_position_bytes) {
        offset *= 8;
    } else if constexpr (K_kind == E_move_goto_position) {
        // An absolute target becomes a distance from the cursor: with the cursor at 100,
        // goto_position 40 gives -60.
        offset -= frame.get_position();
    }

    // Both are overshoots in bits, and zero is allowed, so the cursor may land exactly on the end
    // or the beginning. With 16 bits remaining, an offset of 24 gives after_end 8; with 16 bits
    // behind the cursor, an offset of -24 gives before_beginning 8.
    const T_wide after_end = offset - frame.A_remaining_bits;
    const T_wide before_beginning = -offset - frame.get_bit_offset();
    if (after_end >= 1 || before_beginning >= 1) {
        const std::string where =
            after_end >= 1 ? " goes " + get_wide_string(after_end) + " bits after end of data."
                           : " goes " + get_wide_string(before_beginning) + " bits before beginning of data.";
        const std::string command = std::string("Error ") + K_move_words[K_kind] + ' ';
        return report_command_error(context, field, names, command + names.full.str() + where,
                                    command + field.name + where);
    }
    // The check above keeps the offset between -get_bit_offset() and A_remaining_bits, so the
    // narrowing keeps its value.
    context.frame.move_bit(static_cast<std::int64_t>(offset));
    return true;
}

// The template's body is visible in this source only, so other sources link to these
// instantiations. A new kind needs a line here and a word in K_move_words.
template bool frame_to_any_move_position<E_move_goto_position>(T_context&, const T_field_type_name&,
                                                               const T_data_names&);
template bool frame_to_any_move_position<E_move_position_bytes>(T_context&, const T_field_type_name&,
                                                                const T_data_names&);
template bool frame_to_any_move_position<E_move_position_bits>(T_context&, const T_field_type_name&,
                                                               const T_data_names&);

// The remaining size becomes a whole number of bytes.
bool frame_to_any_padding_bits(T_context& context, const T_field_type_name&, const T_data_names&) {
    // The padding is counted from the end of the data, not from its beginning: 13 remaining bits
    // skip 5 and leave 8. A whole number of bytes moves by 0.
    context.frame.move_bit_forward(context.frame.A_remaining_bits % 8);
    return true;
}

template <int K_bits_per_unit>
bool frame_to_any_check_eof_distance(T_context& context, const T_field_type_name& field,
                                     const T_data_names& names) {
    const std::string command = K_bits_per_unit == 8 ? "check_eof_distance_bytes" : "check_eof_distance_bits";
    std::int64_t number = 0;
    // Only a literal is accepted; the name of a variable is an error here, unlike in the moves.
    if (!get_number(field.name, &number)) {
        return report_command_error(context, field, names,
                                    "Error " + command + ' ' + names.full.str() + " is NOT a number.",
                                    "Error " + command + ' ' + field.name + " is not a number");
    }
    const T_wide distance = T_wide{number} * K_bits_per_unit;
    if (distance == context.frame.A_remaining_bits) {
        return true;
    }
    // Both sides are given in bits, for the bytes command too: a distance of 4 bytes with 24 bits
    // left reads "32 bits != 24 bits".
    const std::string text = "Error " + command + ' ' + get_wide_string(distance) +
                             " bits != " + get_string(context.frame.A_remaining_bits) + " bits";
    return report_command_error(context, field, names, text, text);
}

template bool frame_to_any_check_eof_distance<8>(T_context&, const T_field_type_name&, const T_data_names&);
template bool frame_to_any_check_eof_distance<1>(T_context&, const T_field_type_name&, const T_data_names&);

}  // namespace morvane
