#include "interpreter/decoders.h"

#include <array>

#include "common/trace.h"
#include "interpreter/control_flow.h"
#include "interpreter/decoder_builtins.h"
#include "interpreter/function_call.h"
#include "model/T_expression.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {
namespace {

// The two arguments that every decoder gets: the frame handle and the number of bits needed.
using T_decoder_arguments = std::array<T_expression, 2>;

T_decoder_arguments make_arguments(const T_interpret_data& data, std::int32_t nb_of_bits_needed) {
    T_decoder_arguments arguments;
    arguments[0].set_expression_value(C_value(data.get_frame_handle()));
    arguments[1].set_expression_value(C_value(nb_of_bits_needed));
    return arguments;
}

// A built-in decoder checks its arguments as a function call would; a decoder of the description runs
// as a call statement.
bool frame_to_function_base_decoder(T_context& context, const std::string& decoder_name,
                                    const T_function_definition& function,
                                    std::span<const T_expression> arguments, const T_data_names& names) {
    const T_builtin_decoder decoder = get_builtin_decoder(decoder_name);
    if (decoder == nullptr) {
        C_value result;
        bool is_determined = true;
        frame_to_function_base_scoped(context, function, arguments, names, E_call_mode_statement, result,
                                      false, is_determined);
        // A break or a continue in the function ends the read that called it, for the loop around.
        if (context.jump) [[unlikely]] {
            throw_pending_jump(context);
        }
        return true;
    }
    if (arguments.size() != 2) {
        M_FATAL(decoder_name << " expect 2 parameters");
    }
    const C_value frame_handle = arguments[0].compute(context, names);
    if (frame_handle.get_type() != C_value::E_type_integer) {
        M_FATAL(decoder_name << " expect param1 = frame (= int)");
    }
    const C_value nb_of_bits_needed = arguments[1].compute(context, names);
    if (nb_of_bits_needed.get_type() != C_value::E_type_integer) {
        M_FATAL(decoder_name << " expect param2 = nb_of_bits_needed_uint (integer)");
    }
    if (nb_of_bits_needed.get_int() < 0) {
        M_FATAL(decoder_name << " expect param2 = nb_of_bits_needed_uint (integer) >= 0");
    }
    decoder(context, frame_handle, nb_of_bits_needed.get_int());
    return true;
}

// For the duration of one decoding: reads go to the input, and the decoder is the one set when it began,
// whatever its own statements set.
class C_decoding {
public:
    explicit C_decoding(T_context& context)
        : A_running(context.data),
          A_input_position(context.frame.get_position()),
          A_stream(*context.data.get_P_decode_stream_frame()),
          A_name(context.data.A_decoder_function),
          A_function(context.type_definitions.get_function(A_name)) {}
    C_decoding(const C_decoding&) = delete;
    C_decoding& operator=(const C_decoding&) = delete;

    // What is read from the decode stream is placed where this decoding began in the input.
    ~C_decoding() { A_stream.get_reader().set_position_offset_base(A_input_position); }

    T_decode_stream_frame& stream() { return A_stream; }
    const std::string& name() const { return A_name; }
    const T_function_definition& function() const { return A_function; }

private:
    C_decoder_running_temporary A_running;
    std::int32_t A_input_position;
    T_decode_stream_frame& A_stream;
    const std::string A_name;
    const T_function_definition& A_function;
};

// Whether one of the decoded bytes not yet read, from `scanned_bits` bits past the reader on, is a
// terminator. `scanned_bits` moves past the bytes looked at.
bool holds_terminator(T_decode_stream_frame& stream, std::int32_t& scanned_bits, std::uint8_t terminator_1,
                      std::uint8_t terminator_2) {
    T_frame_data scanner = stream.get_reader();
    scanner.move_bit_forward(scanned_bits);
    bool is_found = false;
    while (!is_found && scanner.A_remaining_bits >= 8) {
        const std::uint8_t byte = scanner.read_1_byte();
        is_found = byte == terminator_1 || byte == terminator_2;
    }
    scanned_bits = stream.get_unread_bits() - scanner.A_remaining_bits;
    return is_found;
}

}  // namespace

void decode_data_size(T_context& context, const T_data_names& names, std::int64_t nb_of_bits_needed) {
    M_TRACE_ENTER("decode_data_size", context.data.A_decoder_function << ' ' << nb_of_bits_needed);
    C_decoding decoding(context);
    const std::int32_t unread_before = decoding.stream().get_unread_bits();
    const T_decoder_arguments arguments = make_arguments(
        context.data, static_cast<std::int32_t>(std::min<std::int64_t>(nb_of_bits_needed, INT32_MAX)));
    if (!frame_to_function_base_decoder(context, decoding.name(), decoding.function(), arguments, names)) {
        M_FATAL("frame_to_function_base_decoder");
    }
    if (decoding.stream().get_unread_bits() - unread_before < nb_of_bits_needed) {
        M_FATAL("decoded_bits(" << decoding.stream().get_bits_written() << ") < TYPE_BIT_SIZE("
                                << nb_of_bits_needed << ")");
    }
}

// Growth is counted in unread bits: a read of the input by a decoder of the description may rewind a
// decode stream whose bits have all been read, which the count of bits written would take for a loss.
void decode_data_bytes_until(T_context& context, const T_data_names& names,
                             std::optional<std::uint8_t> terminator_1,
                             std::optional<std::uint8_t> terminator_2) {
    M_TRACE_ENTER("decode_data_bytes_until", context.data.A_decoder_function);
    C_decoding decoding(context);
    const T_decoder_arguments arguments = make_arguments(context.data, 8);
    const bool has_terminator = terminator_1.has_value() || terminator_2.has_value();
    const std::uint8_t first = terminator_1.value_or(terminator_2.value_or(0));
    const std::uint8_t second = terminator_2.value_or(first);
    std::int32_t scanned_bits = 0;
    while (context.frame.A_remaining_bits >= 8) {
        const std::int32_t unread_before = decoding.stream().get_unread_bits();
        if (!frame_to_function_base_decoder(context, decoding.name(), decoding.function(), arguments,
                                            names)) {
            M_FATAL("frame_to_function_base_decoder");
        }
        const std::int32_t growth = decoding.stream().get_unread_bits() - unread_before;
        if (growth < 8) {
            M_FATAL("decoded_bits(" << growth << ") < 8");
        }
        if (has_terminator && holds_terminator(decoding.stream(), scanned_bits, first, second)) {
            break;
        }
    }
}

}  // namespace morvane
