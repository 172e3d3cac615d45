// Decoders fill the decode stream frame on demand, from input read in the message: the built-in ones
// (AES, Base64, UTF-16 and UTF-8) and the description's own decoder functions, which append what they
// decode with the frame functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/T_context.h"

namespace morvane {

class T_expression;

// Runs the current decoder on `context.frame`, its input, until the decode stream frame bound to
// `context.data` holds `nb_of_bits_needed` more unread bits. Values read from the decode stream then
// carry positions counted from where this decoding began in the input. Every failure is fatal: an
// unknown decoder, a decoder that gives too few bits, input that ends inside a decoder.
void decode_data_size(T_context& context, const T_data_names& names, std::int64_t nb_of_bits_needed);

// Runs the current decoder one byte of output at a time until a decoded byte equals a terminator, or
// until the input ends. Without terminators, all the remaining input is decoded. A missing terminator
// takes the value of the other.
void decode_data_bytes_until(T_context& context, const T_data_names& names,
                             std::optional<std::uint8_t> terminator_1,
                             std::optional<std::uint8_t> terminator_2);

// What a call statement runs for frame_append_data, frame_append_data_array and frame_append_hexa_data.
// `arguments` are those of the call. True, or a fatal error.
using T_frame_function = bool (*)(T_context& context, std::span<const T_expression> arguments,
                                  const T_data_names& names);

// Null for any other function name.
T_frame_function get_frame_function(std::string_view function_name);

}  // namespace morvane
