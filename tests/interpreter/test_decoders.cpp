// Decoders fill the decode stream on demand; the reads then take their bytes from it.
#include <gtest/gtest.h>

#include "interpret_rows.h"
#include "interpreter/decoder_builtins.h"

namespace morvane::test {
namespace {

void expect_out(const std::vector<T_row>& rows) {
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_TRUE(interpreted.is_ok) << row.description << '\n' << interpreted.record << interpreted.err;
        EXPECT_EQ(interpreted.out, row.expected_out) << row.description;
        EXPECT_EQ(interpreted.bytes_left, 0u) << row.description;
    }
}

// The description fails with a fatal error whose text holds `expected_out`.
void expect_fatal(const std::vector<T_row>& rows) {
    for (const T_row& row : rows) {
        const T_interpreted interpreted = interpret_row(row.description, row.hex);
        EXPECT_FALSE(interpreted.is_ok) << row.description;
        const std::size_t fatal = interpreted.out.find("fatal : ");
        EXPECT_NE(fatal, std::string::npos) << row.description << '\n' << interpreted.record;
        EXPECT_NE(interpreted.record.find(row.expected_out, fatal), std::string::npos)
            << row.description << '\n'
            << interpreted.record;
    }
}

constexpr const char* K_three_bytes = "uint8 a ; uint8 b ; uint8 c ;";

TEST(Decoders, Base64) {
    const std::string base64 = std::string("decoder decoder_base64 ; ") + K_three_bytes;
    expect_out({
        {base64, "54 57 46 75", "a = 77\nb = 97\nc = 110\n"},              // TWFu: Man
        {base64, "54 20 57 0D 0A 46 09 75", "a = 77\nb = 97\nc = 110\n"},  // blanks and line ends skipped
        {"decoder decoder_base64 ; uint8 a ; uint8 b ;", "54 57 45 3D", "a = 77\nb = 97\n"},  // TWE=: Ma
        {"decoder decoder_base64 ; uint8 a ;", "54 51 3D 3D", "a = 77\n"},                    // TQ==: M
        {"decoder decoder_base64 ; string s ;", "54574675 54574531 54513D3D", "s = ManMa5M\n"},
    });
    expect_fatal({
        {base64, "54 2D 46 75", "unexpected Base64 character 45"},  // "-"
        {base64, "54 57 46", "A_remaining_bits (0)  < 8 (8)"},      // the input ends inside a quartet
    });
    EXPECT_EQ(base64_char_value('A'), 0);
    EXPECT_EQ(base64_char_value('z'), 51);
    EXPECT_EQ(base64_char_value('9'), 61);
    EXPECT_EQ(base64_char_value('+'), 62);
    EXPECT_EQ(base64_char_value('/'), 63);
}

TEST(Decoders, Utf) {
    expect_out({
        {"decoder decoder_utf16le ; uint8 a ; uint8 b ; uint8 c ;", "4100 3A04 3DD800DE",
         "a = 65\nb = 46\nc = 46\n"},
        {"decoder decoder_utf16be ; uint8 a ; uint8 b ; uint8 c ;", "0041 043A D83DDE00",
         "a = 65\nb = 46\nc = 46\n"},
        // One byte for each character, whatever the length of its encoding.
        {"decoder decoder_utf8 ; byte_order big_endian ; uint24 a ;", "41 C3A9 42", "a = 4271682\n"},
        {"decoder decoder_utf8 ; uint8 a ; uint8 b ; uint8 c ;", "E282AC F09F9880 7A",
         "a = 46\nb = 46\nc = 122\n"},
        // A field's own decoder, for that field only: the string decodes up to its zero byte.
        {"string{decoder=decoder_utf16le} s ; uint8 after ;", "4100 4200 0000 07", "s = AB\nafter = 7\n"},
    });
    expect_fatal({
        {"decoder decoder_utf8 ; uint4 a ;", "41", "Only entire byte"},
        {"decoder decoder_utf16le ; uint8 a ;", "41", "A_remaining_bits (0)  < 8 (8)"},
        {"uint8{decoder=no_such_decoder} a ;", "41", "no_such_decoder"},
    });
}

// Without a size and without a terminator, the whole input is decoded.
TEST(Decoders, AnUnsizedRawReadDecodesAllTheInput) {
    const T_interpreted interpreted =
        interpret_row("raw{decoder=decoder_base64}(*) r ;", "54574675 59574a6a");
    EXPECT_TRUE(interpreted.is_ok) << interpreted.record;
    EXPECT_EQ(interpreted.record, "raw r 48 raw  [decoded]\n");
    EXPECT_NE(interpreted.out.find("4d 61 6e 61 62 63"), std::string::npos) << interpreted.out;
}

// The key "0123456789abcdef": each block of 16 bytes is decrypted on its own.
constexpr const char* K_aes_blocks = "7e3dac846306886dfd90f2d553330914 bda0844cd319993c96c27a770a96b52d";
constexpr const char* K_aes_second_block = "bda0844cd319993c96c27a770a96b52d";

TEST(Decoders, Aes) {
    const std::string key_16 = "var string decoder_aes_key = \"0123456789abcdef\" ; decoder decoder_aes ; ";
    expect_out({
        {key_16 + "string(16) a ; string(16) b ;", K_aes_blocks,
         "decoder_aes_key = 0123456789abcdef\na = Block number one\nb = Block number two\n"},
        {key_16 + "string(16) b ;", K_aes_second_block,
         "decoder_aes_key = 0123456789abcdef\nb = Block number two\n"},
        {"var string decoder_aes_key = \"0123456789abcdef0123456789abcdef\" ; decoder decoder_aes ; "
         "string(16) a ;",
         "6ce326352956983ddeaf9cd69e4fd77b",
         "decoder_aes_key = 0123456789abcdef0123456789abcdef\na = Block number one\n"},
    });
    // The key is never shown: only its length is.
    const T_interpreted short_key = interpret_row(
        "var string decoder_aes_key = \"0123456789abcde\" ; decoder decoder_aes ; string(16) b ;",
        K_aes_second_block);
    EXPECT_FALSE(short_key.is_ok);
    EXPECT_NE(short_key.record.find("Bad decoder_aes_key=>15<, length should be 128, 192 or 256 bits"),
              std::string::npos)
        << short_key.record;
    EXPECT_EQ(short_key.record.substr(short_key.record.find("fatal")).find("0123456789abcde"),
              std::string::npos);
    expect_fatal({
        {"decoder decoder_aes ; uint8 a ;", K_aes_second_block, "Bad decoder_aes_key=>0<"},
        {key_16 + "string(16) a ;", "7e3dac846306886dfd90f2d5533309",
         "A_remaining_bits (120)  < n_bits (128)"},
    });
}

// A decoder function of the description reads its input with fields and appends what it decodes.
constexpr const char* K_user_decoder = "function void dec (in frame frame, in uint32 nb) { ";
constexpr const char* K_user_decoder_end = " } decoder dec ; ";

std::string user_decoder(const std::string& body, const std::string& main) {
    return K_user_decoder + body + K_user_decoder_end + main;
}

TEST(Decoders, DecoderFunctionsAppendWithTheFrameFunctions) {
    expect_out({
        // A uint3 variable appends its 3 bits; a one-character text its byte.
        {user_decoder("uint8 x ; var uint3 y = x ; call frame_append_data (frame, y) ; "
                      "call frame_append_data (frame, y) ; call frame_append_data (frame, \"A\") ; "
                      "call frame_append_data (frame, y) ; call frame_append_data (frame, y) ;",
                      "uint6 a ; uint8 b ; uint6 c ;"),
         "05", "a.x = 5\na.y = 5\na = 45\nb = 65\nc = 45\n"},
        {user_decoder("call frame_append_hexa_data (frame, \"01 02 ff\") ;", K_three_bytes), "",
         "a = 1\nb = 2\nc = 255\n"},
        // Bytes of the message that a data pointer designates.
        {user_decoder("call frame_append_data_array (frame, get_pointer_pos_len_bytes (1, 2), 2) ; "
                      "move_position_bytes 4 ;",
                      "uint8 a ; uint8 b ;"),
         "00 0102 00", "a = 1\nb = 2\n"},
    });
}

TEST(Decoders, DecodersAndFrameFunctionsRefuseWhatIsWrong) {
    expect_fatal({
        {user_decoder("uint8 x ;", "uint8 a ;"), "01", "decoded_bits(0) < TYPE_BIT_SIZE(8)"},
        {user_decoder("call frame_append_data (frame, 5) ;", "uint8 a ;"), "",
         "obj_value.get_external_type_bit_size() (0)  == 0 (0)"},
        {user_decoder("var uint16 w = 1 ; call frame_append_data (frame, w) ;", "uint8 a ;"), "",
         "data_bit_size=16 must be <= 8"},
        {user_decoder("call frame_append_data (frame, \"AB\") ;", "uint8 a ;"), "",
         "frame_append_byte expect param2 = int (or string(1))"},
        {user_decoder("call frame_append_data (frame) ;", "uint8 a ;"), "",
         "frame_append_data expect 2 parameters"},
        {user_decoder("call frame_append_data (\"f\", \"A\") ;", "uint8 a ;"), "",
         "frame_append_data expect param1 = frame (= int)"},
        {user_decoder("call frame_append_hexa_data (frame, \"012\") ;", "uint8 a ;"), "",
         "str_value_hexa.size () % 2"},
        {user_decoder("call frame_append_hexa_data (frame, 12) ;", "uint8 a ;"), "",
         "frame_append_hexa_data expect param2 = string with hexadecimal data"},
        // Only the handle of this interpretation's decode stream is accepted.
        {user_decoder("call frame_append_data (0, \"A\") ;", "uint8 a ;"), "", "frame_append_byte no data"},
        {user_decoder("var uint8 y = 1 ; call frame_append_data (0, y) ;", "uint8 a ;"), "",
         "frame_append_data no data"},
        {user_decoder("call frame_append_hexa_data (frame + 1, \"01\") ;", "uint8 a ;"), "",
         "frame_append_hexa_data frame ("},
        {user_decoder("call frame_append_data_array (0, get_pointer_len_bytes (1), 1) ;", "uint8 a ;"), "01",
         "frame_append_data_array expect param1 = frame (= int) != nullptr"},
        {user_decoder("call frame_append_data_array (frame + 1, get_pointer_len_bytes (1), 1) ;",
                      "uint8 a ;"),
         "01", "frame_append_data_array frame ("},
        // A data pointer reaches bytes of the message only, and never past its end.
        {user_decoder("call frame_append_data_array (frame, get_pointer_pos_len_bytes (1, 1), 2) ;",
                      "uint8 a ;"),
         "0001", "frame_append_data_array data pointer + data size (2) goes after the end of the message"},
        {user_decoder("call frame_append_data_array (frame, 12345, 1) ;", "uint8 a ;"), "01",
         "frame_append_data_array data pointer is not inside the message"},
        {user_decoder("call frame_append_data_array (frame, 0, 1) ;", "uint8 a ;"), "01",
         "frame_append_data_array expect param2 = data pointer != nullptr"},
        {user_decoder("call frame_append_data_array (frame, get_pointer_len_bytes (1), -1) ;", "uint8 a ;"),
         "01", "frame_append_data_array expect param3 = data size (integer) >= 0"},
        {user_decoder("call frame_append_data_array (frame, get_pointer_len_bytes (1), 2, 3) ;", "uint8 a ;"),
         "01", "frame_append_data_array expect 3 parameters"},
    });
}

// No decoder runs inside a decoder: its reads come from its input, whatever the decode stream holds.
TEST(Decoders, ADecoderReadsItsInputEvenWithDecodedBitsLeft) {
    expect_out({
        {user_decoder("uint8 x ; call frame_append_data (frame, x) ; call frame_append_data (frame, x) ;",
                      "byte_order big_endian ; uint4 a ; uint8 b ; uint8 c ; uint12 d ;"),
         "A5 3C", "a.x = 165\na = 10\nb = 90\nc.x = 60\nc = 83\nd = 3132\n"},
    });
}

TEST(Decoders, ATracedRunShowsEachDecoding) {
    const T_interpreted built_in = interpret_row("decoder decoder_base64 ; uint8 a ;", "54 51 3D 3D", true);
    for (const char* line : {"Enter decode_data_size decoder_base64 8\n", "Enter decoder_base64 8\n",
                             "Leave decoder_base64\n", "Leave decode_data_size\n"}) {
        EXPECT_NE(built_in.trace.find(line), std::string::npos) << line;
    }
    const T_interpreted own = interpret_row(
        user_decoder("uint8 x ; call frame_append_data (frame, x) ;", "string s ;"), "41 00", true);
    EXPECT_EQ(own.out, "s.x = 65\ns.x = 0\ns = A\n");
    for (const char* line :
         {"Enter decode_data_bytes_until dec\n", "Enter frame_append_data data=65  data_bit_size=8\n",
          "Leave decode_data_bytes_until\n"}) {
        EXPECT_NE(own.trace.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace morvane::test
