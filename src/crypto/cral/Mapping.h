// A session's five mapping words: their fields, their validation, and the meaning of key-length codes.
#pragma once

#include "crypto/core/Bytes.h"
#include "crypto/cral/CrALResult.h"
#include "crypto/cral/MappingCodes.h"

namespace crypto {

// Each is the mask of its bits.
enum class MappingField : std::uint32_t {
    Engine = 0x0000000F,
    KeyCode = 0x00000FF0,
    Mode = 0x0000F000,
    Algorithm = 0x00FF0000,
    Scheme = 0x0F000000,
};

constexpr CryptoMapping kDefaultRsaWord = kAlgorithmRsa + kSchemeOaep + kKeyCode1024 + kEngineCryptoCore;

// Indexed by CryptoMappingKind.
using MappingWords = std::array<CryptoMapping, kMappingVerify + 1>;

constexpr MappingWords kDefaultMappingWords = {
    kDefaultRsaWord,
    kAlgorithmAes + kModeCbc + kSchemeNoPadding + kKeyCode128 + kEngineCryptoCore,
    kAlgorithmSha1 + kEngineCryptoCore,
    kDefaultRsaWord,
    kDefaultRsaWord,
};

constexpr std::uint32_t get_mapping_field(const MappingWords& words, MappingField field, CryptoMappingKind kind) {
    return words[kind] & static_cast<std::uint32_t>(field);
}

// What an encryption or decryption keeps of the words from its init on.
struct CrALCipherParams {
    std::uint32_t mode = 0;
    std::uint32_t scheme = 0;
    ByteView iv;
    std::uint32_t keyCode = 0;
    std::uint32_t asymmetricScheme = 0;
};

CrALCipherParams fill_cipher_params(const MappingWords& words);

// Each gives 0 for a value without a counterpart.
std::uint32_t key_code_to_bits(std::uint32_t keyCode);
std::uint32_t bits_to_key_code(std::uint64_t bits);
std::uint32_t key_code_to_curve_id(std::uint32_t keyCode);

// The first failure of the checks of engine, algorithm, mode, key length and scheme.
CrALResult check_crypto_mapping(std::uint32_t kind, std::uint32_t algorithm, std::uint32_t mode, std::uint32_t scheme,
                                std::uint32_t keyCode, std::uint32_t engine);
CrALResult check_mapping_key_length(std::uint32_t kind, std::uint32_t engine, std::uint32_t algorithm,
                                    std::uint32_t keyCode);

}  // namespace crypto
