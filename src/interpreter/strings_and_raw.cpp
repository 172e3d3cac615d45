/*
 * Reads byte fields and text fields from the message, or from the bytes a decoder made, and hands
 * them to the output. Both handlers follow the same path: compute the size, choose the source,
 * check that it holds enough, take the bytes, output them, then let the decode stream reset itself
 * if it is used up. The helpers return the source by reference, because reading has to advance the
 * real frame and because its address later tells where the data came from. Strings are also stored
 * as variables for later expressions; raw bytes are not.
 */
#include "interpreter/strings_and_raw.h"

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/hexa.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/basic_value_reads.h"
#include "interpreter/decoders.h"
#include "interpreter/fields.h"
#include "interpreter/value_post_processing.h"
#include "language/byte_interpret_compute_expression.h"
#include "model/T_field_type_name.h"
#include "model/T_interpret_data.h"
#include "model/T_type_definitions.h"

namespace morvane {
namespace {

// A count of bytes, none when the field has no size, or -1 when its size is no count. "*" gives 0.
std::optional<std::int64_t> get_size(T_context& context, const T_field_type_name& field) {
    // None and 0 are kept apart for strings: without a size the text runs to a terminator, while a
    // size of 0 reads nothing.
    if (field.str_size_or_parameter.empty()) {
        return std::nullopt;
    }
    return compute_size_expression(context.type_definitions, context.data, field.str_size_or_parameter,
                                   field.kept_size_or_parameter);
}

// Reports and returns false instead of stopping, so a handler can return its result directly. The
// message shows the size as it was written, not its computed value.
bool fail_on_size(T_context& context, const T_field_type_name& field, const T_data_names& names,
                  const char* kind) {
    M_WRITE_LINE(context.os_err,
                 "Error " << kind << " size= " << field.str_size_or_parameter << " data= " << names.full);
    output_error(context, field, names, "Not valid size for " + std::string(names.simple));
    return false;
}

// Does not return, so the callers go on to read right after their check without a branch for the
// failure.
[[noreturn]] void stop_on_missing_bytes(T_context& context, T_frame_data& source,
                                        const T_field_type_name& field, const T_data_names& names,
                                        std::int64_t count) {
    M_WRITE_LINE(context.os_err, "Error not enough bytes (" << source.get_remaining_bytes() << " instead of "
                                                            << count << ") for data= " << names.full);
    stop_on_missing_data(context, source, field, names,
                         "End of packet : not enough data to read " + std::string(names.simple));
}

bool is_in_decode_stream(const T_context& context, const T_frame_data& source) {
    // Compares addresses, not contents: a copy of the frame would count as decoded data. While a
    // decoder runs, the context's own frame counts as the decode stream too.
    return &source != &context.frame || context.data.A_decoder_running;
}

// All the rest of the input goes through the decoder first.
T_frame_data& get_raw_source_of_all(T_context& context, const T_data_names& names) {
    T_interpret_data& data = context.data;
    // A running decoder reads its input directly; going through the decode stream here would call
    // for decoding from within the decoder.
    if (data.A_decoder_running) {
        return context.frame;
    }
    T_decode_stream_frame& decode_stream = *data.get_P_decode_stream_frame();
    if (data.has_decoder()) {
        // Neither of the two terminators is given, so no byte value ends the decoding early.
        decode_data_bytes_until(context, names, std::nullopt, std::nullopt);
        return decode_stream.get_reader();
    }
    // No decoder is set any more, but bits it made earlier may still be unread. With 16 bits held
    // and an empty packet, those 16 are the rest; with 16 held and 80 in the packet, "all the
    // rest" would span two sources, which is fatal.
    const std::int32_t held = decode_stream.get_unread_bits();
    if (held < 1) {
        return context.frame;
    }
    if (context.frame.A_remaining_bits > 0) {
        M_FATAL("Still data into inside_frame (" << held << " bits) and data into packet ("
                                                 << context.frame.A_remaining_bits << ")");
    }
    return decode_stream.get_reader();
}

// A string without a size ends at a terminator that only the decoder can tell.
T_frame_data& get_string_source_until_end(T_context& context, const T_field_type_name& field,
                                          const T_data_names& names) {
    T_interpret_data& data = context.data;
    if (data.A_decoder_running) {
        return context.frame;
    }
    T_decode_stream_frame& decode_stream = *data.get_P_decode_stream_frame();
    if (data.has_decoder()) {
        // The decoder gets the same terminators as read_text_until_end looks for afterwards: a
        // zero byte, and for string_nl also a line end.
        const bool ends_at_line = field.variant == E_variant_string_nl;
        decode_data_bytes_until(context, names, std::uint8_t{0},
                                ends_at_line ? std::optional<std::uint8_t>('\n') : std::nullopt);
        return decode_stream.get_reader();
    }
    // Decoded bits left over come before the packet. Data in both is accepted here, as the text
    // ends at a terminator and does not claim all the rest.
    return decode_stream.get_unread_bits() >= 1 ? decode_stream.get_reader() : context.frame;
}

void write_raw_dump(std::ostream& os, const T_frame_data& source, std::int64_t count) {
    // On a byte boundary the bytes are dumped in place. Otherwise they are shifted into a buffer
    // through a copy of the frame, so the dump never advances the source; the caller does that
    // once.
    if (source.is_physically_at_beginning_of_byte()) {
        write_hexa_dump(os, std::span(source.A_P_bytes, static_cast<std::size_t>(count)));
        return;
    }
    T_frame_data copy = source;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    copy.read_n_bytes(static_cast<std::int32_t>(count), bytes.data());
    write_hexa_dump(os, bytes);
}

// The text ends at the first zero byte, and for string_nl at the first line end, without its "\r".
void cut_at_end_of_text(std::string& text, bool ends_at_line) {
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    if (ends_at_line) {
        const std::size_t line_end = text.find('\n');
        if (line_end != std::string::npos) {
            // "ab\r\ncd" has its line end at 3 and a "\r" at 2, so 2 characters stay. The test on
            // line_end keeps a text that starts with a line end from looking before its first
            // character.
            text.resize(line_end > 0 && text[line_end - 1] == '\r' ? line_end - 1 : line_end);
        }
    }
}

std::string read_text_of_size(T_frame_data& source, std::int64_t count, bool ends_at_line) {
    std::string text(static_cast<std::size_t>(count), '\0');
    // Takes all the bytes of the size, wherever the text ends: a string(8) holding "ab" and a zero
    // byte gives "ab" and still advances 8 bytes.
    source.read_n_bytes(static_cast<std::int32_t>(count), text.data());
    cut_at_end_of_text(text, ends_at_line);
    return text;
}

// Up to a terminator, which is consumed, or to the end of the data.
std::string read_text_until_end(T_frame_data& source, bool ends_at_line) {
    std::string text;
    // Fewer than 8 bits cannot make a character and stay unread: 20 bits without a terminator give
    // two characters and leave 4 bits. Reaching the end this way is no error.
    while (source.A_remaining_bits >= 8) {
        const char character = static_cast<char>(source.read_1_byte());
        if (character == '\0') {
            break;
        }
        if (ends_at_line && character == '\n') {
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
            }
            break;
        }
        text.push_back(character);
    }
    return text;
}

// The text of a var string, which has to be a string and to fit its size.
C_value compute_string(T_context& context, const T_field_type_name& field, const T_data_names& names,
                       std::optional<std::int64_t> size) {
    C_value obj_value = field.value_expression.compute(context, names);
    M_CHECK_RELATION("obj_value.get_type()", obj_value.get_type(), ==, "!=", "C_value::E_type_string",
                     C_value::E_type_string);
    // Compares bytes, not displayed characters, and before any transform of the field is applied.
    if (size.has_value()) {
        M_CHECK_RELATION("value.size()", obj_value.get_str().size(), <=, ">",
                         "static_cast<size_t>(string_size)", static_cast<std::size_t>(*size));
    }
    return obj_value;
}

}  // namespace

bool frame_to_raw(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_raw", field.type);
    M_CHECK_AS(
        "(final_type == \"raw\") || (final_type == \"subproto\") || (final_type == \"insproto\")",
        field.variant == E_variant_subproto || field.variant == E_variant_insproto || field.type == "raw");
    const bool is_all = field.str_size_or_parameter == "*";
    // The 0 for "*" is provisional and is replaced once the source is known. A field without a
    // size also gets 0 and so reads nothing.
    std::int64_t count = is_all ? 0 : get_size(context, field).value_or(0);
    if (count < 0) {
        return fail_on_size(context, field, names, "raw");
    }
    if (S_zero_mode) {
        return true;  // a zero raw field is empty, wherever it stands
    }
    if (!context.frame.is_physically_at_beginning_of_byte()) {
        M_FATAL(field.type << " managed only a entire byte position");
    }

    // A known size is passed on in bits, 96 for raw(12), so the source is chosen for that need.
    T_frame_data& source =
        is_all ? get_raw_source_of_all(context, names) : get_read_source(context, names, count * 8);
    const std::int64_t available = source.get_remaining_bytes();
    if (is_all) {
        // "*" leaves the trailer unread: with 20 bytes available and a trailer of 32 bits, count
        // is 16. With 2 bytes available it is -2, the case handled next.
        count = available - context.type_definitions.trailer_sizeof_bits / 8;
        if (count < 0) {
            source.move_bit_forward(count * 8);  // fatal: the message is shorter than its trailer
        }
    }
    if (available < count) {
        stop_on_missing_bytes(context, source, field, names, count);
    }
    if (count == 0) {
        return true;
    }

    const bool must_output = context.data.must_output();
    // The dump has to come before the move, as it starts at the current position. A discarding
    // stream skips just this text; output_raw_data is still called.
    if (must_output && !is_discarding(context.os_out)) {
        write_line(context.os_out, [&](std::ostream& os) { os << names.full << " = "; });
        write_raw_dump(context.os_out, source, count);
    }
    source.move_bit_forward(count * 8);
    if (must_output) {
        const E_raw_data_kind kind = field.variant == E_variant_subproto   ? E_raw_data_subproto
                                     : field.variant == E_variant_insproto ? E_raw_data_insproto
                                                                           : E_raw_data_raw;
        const T_context at_source{context.type_definitions, source, context.data, context.os_out,
                                  context.os_err};
        // The original context is asked about the decode stream, since at_source was built on the
        // source itself. By now the source stands just after the bytes, whose length goes along in
        // bits.
        output_raw_data(at_source, field, names,
                        {static_cast<std::int32_t>(count * 8), kind, is_in_decode_stream(context, source)});
    }
    // Comes after the output, which may still be using the reader of the decode stream.
    context.data.get_P_decode_stream_frame()->reset_if_all_read();
    return true;
}

bool frame_to_string(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_string", field.type);
    const bool ends_at_line = field.variant == E_variant_string_nl;
    M_CHECK_AS("(final_type == \"string\") || (final_type == \"string_nl\")",
               ends_at_line || field.type == "string");
    const std::optional<std::int64_t> size = get_size(context, field);
    if (size.value_or(0) < 0) {
        return fail_on_size(context, field, names, "string");
    }

    // A pointer, because the source is chosen later and is needed again for the output; a var or
    // zero string keeps the context's frame.
    T_frame_data* P_source = &context.frame;
    C_value value;
    std::int32_t bit_size = 0;
    if (field.is_var) {
        value = compute_string(context, field, names, size);
        // A computed text reads nothing, but a value that carries the position of bits in the
        // message keeps it for the output.
        bit_size = value.has_bit_position() ? value.get_bit_position_size() : 0;
    } else if (S_zero_mode) {
        value = C_value(std::string());
    } else {
        P_source = size.has_value() ? &get_read_source(context, names, *size * 8)
                                    : &get_string_source_until_end(context, field, names);
        T_frame_data& source = *P_source;
        // Running short is fatal with a size only; without one, the text simply ends with the
        // data.
        if (size.has_value() && source.A_remaining_bits < *size * 8) {
            stop_on_missing_bytes(context, source, field, names, *size);
        }
        const std::int32_t start = source.get_position();
        value = C_value(size.value_or(0) >= 1 ? read_text_of_size(source, *size, ends_at_line)
                        : size.has_value()    ? std::string()
                                              : read_text_until_end(source, ends_at_line));
        // Counts what was consumed, not the length of the text: "ab" with its zero byte gives 24
        // bits for two characters.
        bit_size = source.get_position() - start;
        value.set_bit_position(start, bit_size);
    }

    T_attribute_value attribute(value);
    // Applied before the variable is stored, so later expressions and the output both get the
    // transformed text.
    if (field.has_post_treatment()) {
        std::string error;  // a string is never shown as an error
        post_treatment(context.type_definitions, context.data, field, attribute.get_value(), error);
    }
    context.data.add_read_variable(names.simple, attribute);

    if (context.data.must_output()) {
        M_WRITE_LINE(context.os_out, names.full << " = " << attribute.as_display_string());
        T_frame_data end = *P_source;
        // A computed value may lie elsewhere than where reading stands, so the copy is placed at
        // its end: offset 64 and 24 bits give 88. Working on a copy leaves the reading position
        // alone, and an empty frame is not moved.
        if (field.is_var && value.has_bit_position() && end.A_initial_sizeof_bits != 0) {
            end.set_bit_offset_from_position(std::int64_t{value.get_bit_position_offset()} + bit_size);
        }
        const T_context at_end{context.type_definitions, end, context.data, context.os_out, context.os_err};
        output_value(at_end, field, names,
                     {attribute, field.type, bit_size, context.data.is_little_endian(), false});
    }
    context.data.get_P_decode_stream_frame()->reset_if_all_read();
    return true;
}

}  // namespace morvane
