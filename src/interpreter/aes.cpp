#include "interpreter/aes.h"

#include <gcrypt.h>

#include "common/byte_interpret_common_fatal.h"

namespace morvane {
namespace {

// The host may have initialised the library already; asking again is harmless.
void initialise_cipher_library() {
    [[maybe_unused]] static const char* const S_version = gcry_check_version(nullptr);
}

int get_nb_of_rounds(std::size_t key_bytes) {
    switch (key_bytes) {
        case 16:
            return 10;
        case 24:
            return 12;
        case 32:
            return 14;
        default:
            M_FATAL("aes key of " << key_bytes * 8 << " bits, should be 128, 192 or 256 bits");
    }
}

}  // namespace

T_aes_context::~T_aes_context() {
    gcry_cipher_close(P_cipher);
}

void aes_set_key(T_aes_context& context, std::span<const std::uint8_t> key) {
    const int rounds = get_nb_of_rounds(key.size());
    if (rounds != context.rounds) {
        initialise_cipher_library();
        gcry_cipher_close(context.P_cipher);
        context.P_cipher = nullptr;
        context.rounds = 0;
        const int algorithm = rounds == 10   ? GCRY_CIPHER_AES128
                              : rounds == 12 ? GCRY_CIPHER_AES192
                                             : GCRY_CIPHER_AES256;
        if (const gcry_error_t error =
                gcry_cipher_open(&context.P_cipher, algorithm, GCRY_CIPHER_MODE_ECB, 0)) {
            M_FATAL("aes cipher not available: " << gcry_strerror(error));
        }
        context.rounds = rounds;
    }
    if (const gcry_error_t error = gcry_cipher_setkey(context.P_cipher, key.data(), key.size())) {
        M_FATAL("aes key refused: " << gcry_strerror(error));
    }
}

void aes_decrypt_block(const T_aes_context& context, const std::uint8_t (&input)[K_aes_block_bytes],
                       std::uint8_t (&output)[K_aes_block_bytes]) {
    M_CHECK_NE(context.P_cipher, nullptr);
    if (const gcry_error_t error =
            gcry_cipher_decrypt(context.P_cipher, output, K_aes_block_bytes, input, K_aes_block_bytes)) {
        M_FATAL("aes decryption failed: " << gcry_strerror(error));
    }
}

}  // namespace morvane
