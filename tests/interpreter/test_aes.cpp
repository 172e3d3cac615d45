#include "interpreter/aes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/C_byte_interpret_exception.h"
#include "common/hexa.h"

namespace morvane {
namespace {

std::vector<std::uint8_t> from_hexa(const std::string& digits) {
    std::vector<std::uint8_t> bytes;
    hexa_string_to_frame(digits, bytes);
    return bytes;
}

std::string decrypt(T_aes_context& context, const std::string& key, const std::string& ciphertext) {
    aes_set_key(context, from_hexa(key));
    std::uint8_t input[K_aes_block_bytes];
    std::uint8_t output[K_aes_block_bytes];
    const std::vector<std::uint8_t> bytes = from_hexa(ciphertext);
    std::copy(bytes.begin(), bytes.end(), input);
    aes_decrypt_block(context, input, output);
    static constexpr char K_digits[] = "0123456789abcdef";
    std::string plaintext;
    for (std::uint8_t byte : output) {
        plaintext += K_digits[byte >> 4];
        plaintext += K_digits[byte & 15];
    }
    return plaintext;
}

struct T_vector {
    const char* key;
    const char* ciphertext;
    const char* plaintext;
    int rounds;
};

// The example vectors of the AES standard, one for each key length, and its worked cipher example.
constexpr T_vector K_vectors[] = {
    {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a",
     "00112233445566778899aabbccddeeff", 10},
    {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191",
     "00112233445566778899aabbccddeeff", 12},
    {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089",
     "00112233445566778899aabbccddeeff", 14},
    {"2b7e151628aed2a6abf7158809cf4f3c", "3925841d02dc09fbdc118597196a0b32",
     "3243f6a8885a308d313198a2e0370734", 10},
};

TEST(aes, decrypts_the_standard_vectors_with_one_context_reused_for_every_key) {
    T_aes_context context;
    for (const T_vector& vector : K_vectors) {
        EXPECT_EQ(decrypt(context, vector.key, vector.ciphertext), vector.plaintext) << vector.key;
        EXPECT_EQ(context.rounds, vector.rounds);
    }
}

TEST(aes, refuses_other_key_lengths_without_showing_the_key) {
    T_aes_context context;
    for (const char* key : {"", "000102030405060708090a0b0c0d0e", "000102030405060708090a0b0c0d0e0f10"}) {
        try {
            aes_set_key(context, from_hexa(key));
            ADD_FAILURE() << key;
        } catch (const C_byte_interpret_exception& exception) {
            EXPECT_NE(exception.get_explanation().find("should be 128, 192 or 256 bits"), std::string::npos);
            EXPECT_EQ(exception.get_explanation().find("0001"), std::string::npos);
        }
    }
    const std::uint8_t input[K_aes_block_bytes] = {};
    std::uint8_t output[K_aes_block_bytes];
    EXPECT_THROW(aes_decrypt_block(context, input, output), C_byte_interpret_exception);
}

}  // namespace
}  // namespace morvane
