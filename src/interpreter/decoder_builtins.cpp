/*
 * Turns encoded input into plain bytes for the decode stream, with one function for each encoding
 * behind a single signature. The decoder call in decoders.cpp looks a name up through
 * get_builtin_decoder, then runs the function with a checked handle and bit count. Each function
 * resolves the handle to its output first, then loops: read one unit from context.frame, convert
 * it, append it. The loops work in whole units, so the output can exceed the request, but it falls
 * short only through a fatal error.
 */
#include "interpreter/decoder_builtins.h"

#include <algorithm>
#include <string>

#include "common/trace.h"
#include "interpreter/aes.h"
#include "interpreter/decoder_frame_handle.h"

namespace morvane {
namespace {

// The name appears only in the message for a foreign handle; the handle 0 gives the same text for
// each decoder.
T_decode_stream_frame& get_output(T_context& context, const C_value& frame_handle, const char* name) {
    return get_decode_stream_frame(context.data, frame_handle, name, "frame_append_byte no data");
}

// ECB: each block of 16 bytes on its own, with the key read again for each. The key is never written
// anywhere.
void decoder_aes(T_context& context, const C_value& frame_handle, std::int64_t nb_of_bits_needed) {
    M_TRACE_ENTER("decoder_aes", nb_of_bits_needed);
    T_decode_stream_frame& output = get_output(context, frame_handle, "decoder_aes");
    T_aes_context aes;
    // The count may go below zero on the last block: a request for 8 bits still consumes 16 bytes
    // and appends 128 bits, since a block can only be decrypted whole.
    for (std::int64_t nb_of_bits = nb_of_bits_needed; nb_of_bits > 0; nb_of_bits -= 128) {
        std::uint8_t ciphertext[K_aes_block_bytes];
        context.frame.read_n_bytes(K_aes_block_bytes, ciphertext);
        const std::string key = context.data.get_string_value_of_read_variable("decoder_aes_key");
        if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
            M_FATAL("Bad decoder_aes_key=>" << key.size() << "<, length should be 128, 192 or 256 bits");
        }
        aes_set_key(aes, {reinterpret_cast<const std::uint8_t*>(key.data()), key.size()});
        std::uint8_t plaintext[K_aes_block_bytes];
        aes_decrypt_block(aes, ciphertext, plaintext);
        output.write_n_bytes(plaintext, K_aes_block_bytes);
    }
}

// Four characters give three bytes, or fewer before "=" padding.
void decoder_base64(T_context& context, const C_value& frame_handle, std::int64_t nb_of_bits_needed) {
    M_TRACE_ENTER("decoder_base64", nb_of_bits_needed);
    T_decode_stream_frame& output = get_output(context, frame_handle, "decoder_base64");
    for (std::int64_t nb_of_bits = nb_of_bits_needed; nb_of_bits > 0;) {
        std::uint8_t characters[4];
        std::ranges::generate(characters, [&] { return read_byte_skip_blanks(context.frame); });
        // The first character gives its 6 bits whatever the padding, so it is written before the
        // group's length is known.
        output.write_less_1_byte(static_cast<std::uint8_t>(base64_char_value(characters[0])), 6);
        if (characters[3] != '=') {
            for (int idx = 1; idx < 4; ++idx) {
                output.write_less_1_byte(static_cast<std::uint8_t>(base64_char_value(characters[idx])), 6);
            }
            nb_of_bits -= 24;
        } else if (characters[2] == '=') {
            // Two characters carry 12 bits, of which 8 are data: "TQ==" gives 19 and 16, and 16 >>
            // 4 leaves 01 after 010011, which is the byte 0x4D.
            output.write_less_1_byte(static_cast<std::uint8_t>(base64_char_value(characters[1]) >> 4), 2);
            nb_of_bits -= 8;
        } else {
            // Three characters carry 18 bits, of which 16 are data: 6 + 6 + 4, the last two bits
            // being dropped by the shift.
            output.write_less_1_byte(static_cast<std::uint8_t>(base64_char_value(characters[1])), 6);
            output.write_less_1_byte(static_cast<std::uint8_t>(base64_char_value(characters[2]) >> 2), 4);
            nb_of_bits -= 16;
        }
    }
}

// One byte for each character, as Latin-1 holds it; any other character gives ".".
enum E_utf { E_utf16be, E_utf16le, E_utf8 };

void skip_input_bytes(T_frame_data& frame, int nb_of_bytes) {
    frame.move_bit_forward(std::int64_t{nb_of_bytes} * 8);
}

std::uint8_t decode_utf16_character(T_frame_data& frame, bool is_big_endian) {
    const std::uint8_t first = frame.read_1_byte();
    const std::uint8_t second = frame.read_1_byte();
    const std::uint8_t high = is_big_endian ? first : second;
    const std::uint8_t low = is_big_endian ? second : first;
    // U+1F600 in big endian is D8 3D DE 00: the last two bytes are skipped, so that the pair gives
    // one "." and not two.
    if (high >= 0xD8 && high <= 0xDB) {  // the first half of a pair
        skip_input_bytes(frame, 2);
    }
    return high == 0 ? low : '.';
}

std::uint8_t decode_utf8_character(T_frame_data& frame) {
    const std::uint8_t first = frame.read_1_byte();
    if (first < 0x80) {
        return first;
    }
    // The first byte tells how many bytes follow: E2 82 AC skips 2 and gives a single ".". Only
    // values below 0x80 pass unchanged.
    skip_input_bytes(frame, first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : 1);
    return '.';
}

template <E_utf K_utf>
void decoder_utf(T_context& context, const C_value& frame_handle, std::int64_t nb_of_bits_needed) {
    constexpr const char* K_name = K_utf == E_utf16be   ? "decoder_utf16be"
                                   : K_utf == E_utf16le ? "decoder_utf16le"
                                                        : "decoder_utf8";
    M_TRACE_ENTER(K_name, nb_of_bits_needed);
    if (nb_of_bits_needed % 8 != 0) {
        M_FATAL("Only entire byte");
    }
    T_decode_stream_frame& output = get_output(context, frame_handle, K_name);
    // Counts bytes of output, not of input: 16 bits needed means two characters, which take 4 to 8
    // bytes of UTF-16.
    for (std::int64_t nb_of_bytes = nb_of_bits_needed / 8; nb_of_bytes > 0; --nb_of_bytes) {
        output.write_1_byte(K_utf == E_utf8 ? decode_utf8_character(context.frame)
                                            : decode_utf16_character(context.frame, K_utf == E_utf16be));
    }
}

struct T_builtin_decoder_entry {
    std::string_view name;
    T_builtin_decoder decoder;
};

constexpr T_builtin_decoder_entry K_builtin_decoders[] = {
    {"decoder_aes", decoder_aes},
    {"decoder_base64", decoder_base64},
    {"decoder_utf16be", decoder_utf<E_utf16be>},
    {"decoder_utf16le", decoder_utf<E_utf16le>},
    {"decoder_utf8", decoder_utf<E_utf8>},
};

}  // namespace

// A null result makes the caller run the decoder as a function of the description.
T_builtin_decoder get_builtin_decoder(std::string_view name) {
    const auto* P_found = std::ranges::find(K_builtin_decoders, name, &T_builtin_decoder_entry::name);
    return P_found == std::end(K_builtin_decoders) ? nullptr : P_found->decoder;
}

int base64_char_value(std::uint8_t character) {
    if (character >= 'A' && character <= 'Z') {
        return character - 'A';
    }
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + 26;
    }
    if (character >= '0' && character <= '9') {
        return character - '0' + 52;
    }
    if (character == '+') {
        return 62;
    }
    if (character == '/') {
        return 63;
    }
    // Padding ends here too when it stands where a digit is expected, as in "=AAA".
    M_FATAL("unexpected Base64 character " << int{character});
}

std::uint8_t read_byte_skip_blanks(T_frame_data& frame) {
    for (;;) {
        const std::uint8_t byte = frame.read_1_byte();
        if (byte != '\t' && byte != '\n' && byte != '\r' && byte != ' ') {
            return byte;
        }
    }
}

}  // namespace morvane
