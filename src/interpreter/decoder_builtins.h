// The built-in decoders: decoder_aes, decoder_base64, decoder_utf16be, decoder_utf16le, decoder_utf8.
// Each reads its input from `context.frame` and appends to the decode stream frame of the handle at
// least the bits needed; every failure is fatal, running out of input included.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/C_value.h"
#include "model/T_context.h"

namespace morvane {

using T_builtin_decoder = void (*)(T_context& context, const C_value& frame_handle,
                                   std::int64_t nb_of_bits_needed);

// Null for any other name.
T_builtin_decoder get_builtin_decoder(std::string_view name);

// 0 to 63 in the standard Base64 alphabet; fatal for any other character.
int base64_char_value(std::uint8_t character);

// The next byte that is not a tab, line feed, carriage return or blank.
std::uint8_t read_byte_skip_blanks(T_frame_data& frame);

}  // namespace morvane
