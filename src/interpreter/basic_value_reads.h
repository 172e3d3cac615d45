// Taking the bits of one value out of the data: from the packet, from the decode stream frame that a
// decoder fills, or from the decoder's input while a decoder runs.
#pragma once

#include <cstdint>

#include "model/T_basic_type.h"
#include "model/T_context.h"
#include "model/T_field_type_name.h"

namespace morvane {

// The frame that `nb_of_bits` bits are read from, asking the decoder for decoded bits when the decode
// stream holds too few: the decoder's input while a decoder runs, else the decode stream when it holds
// bits, else the packet. Fatal when the decode stream holds some bits, too few, and there is no decoder.
// The frame returned lives as long as the context.
T_frame_data& get_read_source(T_context& context, const T_data_names& names, std::int64_t nb_of_bits);

// Reads the type's bits from `frame` in the byte order of the data into the low bits of the result,
// which stands for the type's storage: signed types are sign-extended over the storage's width.
// False, with a trace line and nothing read, when the frame holds too few bits.
bool read_data(T_frame_data& frame, const T_basic_type& type, bool must_invert, bool is_signed,
               std::uint64_t& storage);

// read_data, or the missing data reported to the builder and the exception of the end of the data.
void read_data_or_stop(T_context& context, T_frame_data& frame, const T_field_type_name& field,
                       const T_data_names& names, const T_basic_type& type, bool is_signed,
                       std::uint64_t& storage);

// The bits of one value of the type from the source that get_read_source chooses; the frames move past
// what they gave. The decode stream starts again from its beginning once it is all read.
std::uint64_t read_decode_data(T_context& context, const T_field_type_name& field, const T_data_names& names,
                               const T_basic_type& type, bool is_signed);

// The end of the data: the builder hears `message` and the interpretation of the message stops.
[[noreturn]] void stop_on_missing_data(const T_context& context, T_frame_data& frame,
                                       const T_field_type_name& field, const T_data_names& names,
                                       std::string_view message);

}  // namespace morvane
