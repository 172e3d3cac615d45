// The functions with which a decoder of the description appends what it decodes to the decode stream
// frame. Their arguments come from the description, so each is checked; every failure is fatal.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/characters.h"
#include "common/hexa.h"
#include "common/trace.h"
#include "interpreter/decoder_frame_handle.h"
#include "interpreter/decoders.h"
#include "language/builtin_functions.h"
#include "model/T_expression.h"

namespace morvane {
namespace {

using T_arguments = std::span<const T_expression>;

C_value compute_integer(T_context& context, const T_expression& argument, const T_data_names& names,
                        const char* message) {
    C_value value = argument.compute(context, names);
    if (value.get_type() != C_value::E_type_integer) {
        M_FATAL(message);
    }
    return value;
}

// More than 8 bits is the decode stream's fatal error.
void append_bits(T_decode_stream_frame& output, std::int64_t data, int data_bit_size) {
    M_TRACE_ENTER("frame_append_data", "data=" << data << "  data_bit_size=" << data_bit_size);
    output.write_less_1_byte(static_cast<std::uint8_t>(data), data_bit_size);
}

void append_bytes(T_decode_stream_frame& output, const std::uint8_t* P_bytes, std::int64_t nb_of_bytes) {
    if (nb_of_bytes > 0) {
        // A count beyond the buffer still fails there, and never wraps on the way.
        output.write_n_bytes(P_bytes,
                             static_cast<std::int32_t>(std::min<std::int64_t>(nb_of_bytes, INT32_MAX)));
    }
}

// Appends the low bits of an integer, as many as its type has, or one character.
bool frame_append_data(T_context& context, T_arguments arguments, const T_data_names& names) {
    M_TRACE_ENTER("frame_append_data", "");
    if (arguments.size() != 2) {
        M_FATAL("frame_append_data expect 2 parameters");
    }
    const C_value handle =
        compute_integer(context, arguments[0], names, "frame_append_data expect param1 = frame (= int)");
    const C_value data = arguments[1].compute(context, names);
    if (data.get_type() == C_value::E_type_string && data.get_str().size() == 1) {
        get_decode_stream_frame(context.data, handle, "frame_append_byte", "frame_append_byte no data")
            .write_1_byte(static_cast<std::uint8_t>(data.get_str().front()));
    } else if (data.get_type() == C_value::E_type_integer) {
        const int data_bit_size = std::abs(data.get_external_type_bit_size());
        if (data_bit_size == 0) {
            raise_failed_comparison("obj_value.get_external_type_bit_size()", 0, "==", "0", 0, __FILE_NAME__,
                                    __LINE__);
        }
        T_decode_stream_frame& output =
            get_decode_stream_frame(context.data, handle, "frame_append_data", "frame_append_data no data");
        append_bits(output, data.get_int(), data_bit_size);
    } else {
        M_FATAL("frame_append_byte expect param2 = int (or string(1))");
    }
    return true;
}

// Appends bytes of the message that a data pointer designates: nothing outside the message is read.
bool frame_append_data_array(T_context& context, T_arguments arguments, const T_data_names& names) {
    M_TRACE_ENTER("frame_append_data_array", "");
    if (arguments.size() != 3) {
        M_FATAL("frame_append_data_array expect 3 parameters");
    }
    const C_value handle = compute_integer(context, arguments[0], names,
                                           "frame_append_data_array expect param1 = frame (= int)");
    if (handle.get_int() == 0) {
        M_FATAL("frame_append_data_array expect param1 = frame (= int) != nullptr");
    }
    const C_value pointer = compute_integer(context, arguments[1], names,
                                            "frame_append_data_array expect param2 = data pointer (int64)");
    if (pointer.get_int() == 0) {
        M_FATAL("frame_append_data_array expect param2 = data pointer != nullptr");
    }
    const C_value size = compute_integer(context, arguments[2], names,
                                         "frame_append_data_array expect param3 = data size (integer)");
    // A size of 0 appends nothing rather than failing: a field of length zero is common, and its empty
    // data is no error.
    if (size.get_int() < 0 || size.get_int() > INT32_MAX) {
        M_FATAL("frame_append_data_array expect param3 = data size (integer) >= 0");
    }
    T_decode_stream_frame& output =
        get_decode_stream_frame(context.data, handle, "frame_append_data_array", "frame_append_data no data");

    const T_frame_data& message = context.frame;
    const std::int64_t message_bytes =
        (std::int64_t{message.A_initial_bit_offset} + message.A_initial_sizeof_bits) / 8;
    const std::int64_t offset = pointer.get_int() - K_data_pointer_base;
    if (offset < 0 || offset > message_bytes) {
        M_FATAL("frame_append_data_array data pointer is not inside the message");
    }
    if (size.get_int() > message_bytes - offset) {
        M_FATAL("frame_append_data_array data pointer + data size ("
                << size.get_int() << ") goes after the end of the message");
    }
    append_bytes(output, message.A_initial_P_bytes + offset, size.get_int());
    return true;
}

// Appends the bytes of a text of hexadecimal digits, blanks ignored.
bool frame_append_hexa_data(T_context& context, T_arguments arguments, const T_data_names& names) {
    M_TRACE_ENTER("frame_append_hexa_data", "");
    if (arguments.size() != 2) {
        M_FATAL("frame_append_hexa_data expect 2 parameters");
    }
    const C_value handle =
        compute_integer(context, arguments[0], names, "frame_append_hexa_data expect param1 = frame (= int)");
    const C_value text = arguments[1].compute(context, names);
    if (text.get_type() != C_value::E_type_string) {
        M_FATAL("frame_append_hexa_data expect param2 = string with hexadecimal data");
    }
    std::string digits = text.get_str();
    spend_steps_on_bytes(digits.size());
    std::erase_if(digits, is_blank);
    std::vector<std::uint8_t> bytes;
    hexa_string_to_frame(digits, bytes);
    append_bytes(
        get_decode_stream_frame(context.data, handle, "frame_append_hexa_data", "frame_append_byte no data"),
        bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return true;
}

struct T_frame_function_entry {
    std::string_view name;
    T_frame_function function;
};

constexpr T_frame_function_entry K_frame_functions[] = {
    {"frame_append_data", frame_append_data},
    {"frame_append_data_array", frame_append_data_array},
    {"frame_append_hexa_data", frame_append_hexa_data},
};

}  // namespace

T_frame_function get_frame_function(std::string_view function_name) {
    const auto* P_found = std::ranges::find(K_frame_functions, function_name, &T_frame_function_entry::name);
    return P_found == std::end(K_frame_functions) ? nullptr : P_found->function;
}

}  // namespace morvane
