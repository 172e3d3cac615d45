#include "interpreter/basic_value_reads.h"

#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/decoders.h"
#include "model/T_interpret_byte_order.h"
#include "model/T_interpret_data.h"

namespace morvane {
namespace {

// The first `n_bytes` bytes of a right-aligned number in the other order.
std::uint64_t reverse_bytes(std::uint64_t number, int n_bytes) {
    return __builtin_bswap64(number) >> (64 - 8 * n_bytes);
}

// The type's bits, read as a big-endian number, in the byte order of the data and sign-extended over the
// storage's width for a signed type. A group of bits that does not fill its last byte is swapped like
// whole bytes, so in little-endian data its leading partial byte becomes the least significant.
inline std::uint64_t to_storage(std::uint64_t number, const T_basic_type& type, bool must_invert,
                                bool is_signed) {
    const int bit_size = type.bit_size;
    M_CHECK_RELATION("TYPE_IMPL_BIT_SIZE % 8", type.storage.bit_size % 8, ==, "!=", "0", 0);
    const bool is_little_endian_data = K_host_is_little_endian != must_invert;
    if (is_little_endian_data && bit_size > 8) {
        number = reverse_bytes(number, (bit_size + 7) / 8);
    }
    if (is_signed && bit_size < type.storage.bit_size) {
        M_CHECK_RELATION("TYPE_BIT_SIZE", bit_size, >, "<=", "1", 1);
        const std::uint64_t sign = std::uint64_t{1} << (bit_size - 1);
        if ((number & sign) != 0) {
            number |= ~(sign - 1);
        }
    }
    return type.storage.bit_size == 64 ? number : number & ((std::uint64_t{1} << type.storage.bit_size) - 1);
}

// Whether the packet holds the bits as whole bytes from where it stands, and is the source that
// get_read_source would choose: no decoder is set or runs, and the decode stream holds nothing and has
// nothing to start again.
bool is_whole_bytes_of_packet(const T_context& context, const T_decode_stream_frame& decode_stream,
                              int bit_size) {
    const T_frame_data& frame = context.frame;
    return decode_stream.get_bits_written() == 0 && !context.data.A_decoder_running &&
           !context.data.has_decoder() && bit_size % 8 == 0 && frame.is_physically_at_beginning_of_byte() &&
           bit_size <= frame.A_remaining_bits;
}

}  // namespace

T_frame_data& get_read_source(T_context& context, const T_data_names& names, std::int64_t nb_of_bits) {
    T_interpret_data& data = context.data;
    if (data.A_decoder_running) {
        return context.frame;
    }
    T_decode_stream_frame& decode_stream = *data.get_P_decode_stream_frame();
    const std::int64_t held = decode_stream.get_unread_bits();
    if (held >= nb_of_bits) {
        return decode_stream.get_reader();
    }
    if (data.has_decoder()) {
        M_TRACE_ENTER("read_decode_data must_decode_stream", nb_of_bits);
        decode_data_size(context, names, nb_of_bits - held);
        return decode_stream.get_reader();
    }
    if (held > 0) {
        M_FATAL("Not enough data into inside_frame (" << held << " bits < " << nb_of_bits
                                                      << ") and no decoder to fill it");
    }
    return context.frame;
}

bool read_data(T_frame_data& frame, const T_basic_type& type, bool must_invert, bool is_signed,
               std::uint64_t& storage) {
    const int bit_size = type.bit_size;
    if (!frame.can_move_bit_forward(bit_size)) [[unlikely]] {
        M_TRACE_FATAL("Not enough bits (" << frame.A_remaining_bits << " instead of " << bit_size
                                          << ") for read " << type.name << " (" << type.storage.name
                                          << ") !");
        return false;
    }
    storage = to_storage(frame.read_number(bit_size), type, must_invert, is_signed);
    return true;
}

void stop_on_missing_data(const T_context& context, T_frame_data& frame, const T_field_type_name& field,
                          const T_data_names& names, std::string_view message) {
    const T_context at_frame{context.type_definitions, frame, context.data, context.os_out, context.os_err};
    output_missing_data(at_frame, field, names, message);
    throw C_byte_interpret_exception(__FILE_NAME__, __LINE__, E_exception_missing_data,
                                     "stop on error because nothing more to read");
}

void read_data_or_stop(T_context& context, T_frame_data& frame, const T_field_type_name& field,
                       const T_data_names& names, const T_basic_type& type, bool is_signed,
                       std::uint64_t& storage) {
    if (!read_data(frame, type, context.data.A_must_invert, is_signed, storage)) [[unlikely]] {
        stop_on_missing_data(context, frame, field, names,
                             "not enough data to read " + std::string(names.simple));
    }
}

namespace {

// A read that is_whole_bytes_of_packet leaves: from the source that get_read_source chooses, or the end
// of the data.
[[gnu::noinline]] std::uint64_t read_from_source(T_context& context, const T_field_type_name& field,
                                                 const T_data_names& names, const T_basic_type& type,
                                                 bool is_signed, T_decode_stream_frame& decode_stream) {
    T_frame_data& source = get_read_source(context, names, type.bit_size);
    std::uint64_t storage = 0;
    read_data_or_stop(context, source, field, names, type, is_signed, storage);
    decode_stream.reset_if_all_read();
    return storage;
}

}  // namespace

std::uint64_t read_decode_data(T_context& context, const T_field_type_name& field, const T_data_names& names,
                               const T_basic_type& type, bool is_signed) {
    T_decode_stream_frame& decode_stream = *context.data.get_P_decode_stream_frame();
    if (is_whole_bytes_of_packet(context, decode_stream, type.bit_size)) [[likely]] {
        return to_storage(context.frame.read_bytes(type.bit_size / 8), type, context.data.A_must_invert,
                          is_signed);
    }
    return read_from_source(context, field, names, type, is_signed, decode_stream);
}

}  // namespace morvane
