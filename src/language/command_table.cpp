/*
 * Ties each command word to the function that reads its arguments and the one that runs it, in a
 * constant table searched by find_command. A new command needs one row here, and its two functions
 * must have the signatures of T_command.
 */
#include "language/command_table.h"

#include <algorithm>
#include <iterator>

#include "language/build_definitions.h"
#include "language/seam_command_handlers.h"

namespace morvane {
namespace {

// Many rows share build_text_command and differ only in what runs them. Variants of one handler
// are chosen by a template argument, so the row alone fixes the behaviour. A word must occur once,
// since the search stops at the first match.
constexpr T_command K_commands[] = {
    {"set", build_set, frame_to_any_set},
    {"padding_bits", nullptr, frame_to_any_padding_bits},
    {"debug_print", build_text_command, frame_to_any_print<E_print_kind_debug_print>},
    {"print", build_text_command, frame_to_any_print<E_print_kind_print>},
    {"chat", build_text_command, frame_to_any_cmd},
    {"note", build_text_command, frame_to_any_cmd},
    {"warning", build_text_command, frame_to_any_cmd},
    {"error", build_text_command, frame_to_any_cmd},
    {"fatal", build_text_command, frame_to_any_fatal},
    {"output", build_output, frame_to_any_output},
    {"byte_order", build_byte_order, frame_to_any_byte_order},
    // Its name is the decoder function's, not an element's, and it reads nothing: like every command, it
    // opens no group of variables named after the function.
    {"decoder", build_decoder, frame_to_any_decoder},
    {"save_position", build_text_command, frame_to_any_save_position},
    {"goto_position", build_text_command, frame_to_any_move_position<E_move_goto_position>},
    {"move_position_bytes", build_text_command, frame_to_any_move_position<E_move_position_bytes>},
    {"move_position_bits", build_text_command, frame_to_any_move_position<E_move_position_bits>},
    {"check_eof_distance_bytes", build_text_command, frame_to_any_check_eof_distance<8>},
    {"check_eof_distance_bits", build_text_command, frame_to_any_check_eof_distance<1>},
    {"chrono", build_text_command, frame_to_any_chrono},
};

}  // namespace

const T_command* find_command(std::string_view word) {
    // Compares whole words, so "print" does not find "debug_print". The result points into the
    // constant table and stays valid for the whole run.
    const T_command* P_found = std::ranges::find(K_commands, word, &T_command::word);
    return P_found == std::end(K_commands) ? nullptr : P_found;
}

}  // namespace morvane
