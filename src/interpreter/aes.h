// AES block decryption (ECB: every 16-byte block on its own) for the AES decoder.
#pragma once

#include <cstdint>
#include <span>

struct gcry_cipher_handle;

namespace morvane {

constexpr int K_aes_block_bytes = 16;

// The expanded key, for both directions. It owns what the cipher library allocated and wipes it when
// destroyed. One context serves one key at a time; setting another replaces it.
class T_aes_context {
public:
    T_aes_context() = default;
    T_aes_context(const T_aes_context&) = delete;
    T_aes_context& operator=(const T_aes_context&) = delete;
    ~T_aes_context();

    int rounds = 0;  // 10, 12 or 14 once a key is set
    gcry_cipher_handle* P_cipher = nullptr;
};

// `key` must hold 16, 24 or 32 bytes; any other length, or a refusal of the cipher library, is fatal.
// Error texts never hold the key.
void aes_set_key(T_aes_context& context, std::span<const std::uint8_t> key);

// Fatal when no key is set.
void aes_decrypt_block(const T_aes_context& context, const std::uint8_t (&input)[K_aes_block_bytes],
                       std::uint8_t (&output)[K_aes_block_bytes]);

}  // namespace morvane
