// The values that C_ChangeCryptoMapping and C_ChangeEncryptType take. Each field of a mapping word keeps its bit
// position, so a word is the sum of its five fields.
#pragma once

#include <cstdint>

namespace crypto {

using CryptoMapping = std::uint32_t;

enum CryptoMappingKind : std::uint32_t {
    kMappingAsymmetric = 0,
    kMappingCipher = 1,
    kMappingDigest = 2,
    kMappingSign = 3,
    kMappingVerify = 4,
};

constexpr std::uint32_t kEngineRefused = 1;
constexpr std::uint32_t kEngineCryptoCore = 2;
constexpr std::uint32_t kEngineAria = 3;

// The codes from 40 to 128 bits go up by 16 for every 8 bits.
constexpr std::uint32_t kKeyCode40 = 16;
constexpr std::uint32_t kKeyCode64 = 64;
constexpr std::uint32_t kKeyCode128 = 192;
constexpr std::uint32_t kKeyCode160 = 208;
constexpr std::uint32_t kKeyCode192 = 224;
constexpr std::uint32_t kKeyCode256 = 240;
constexpr std::uint32_t kKeyCode512 = 256;
constexpr std::uint32_t kKeyCode1024 = 272;
constexpr std::uint32_t kKeyCode2048 = 288;

constexpr std::uint32_t kModeEcb = 0x1000;
constexpr std::uint32_t kModeCbc = 0x2000;
constexpr std::uint32_t kModeCfb = 0x3000;
constexpr std::uint32_t kModeOfb = 0x4000;
constexpr std::uint32_t kModeCtr = 0x5000;

constexpr std::uint32_t kAlgorithmAes = 0x010000;
constexpr std::uint32_t kAlgorithmAria = 0x020000;
constexpr std::uint32_t kAlgorithmDes = 0x030000;
constexpr std::uint32_t kAlgorithmTdes = 0x040000;
constexpr std::uint32_t kAlgorithmRc4 = 0x050000;
constexpr std::uint32_t kAlgorithmRsa = 0x060000;
constexpr std::uint32_t kAlgorithmEcdsa = 0x080000;
constexpr std::uint32_t kAlgorithmEcdh = 0x090000;
constexpr std::uint32_t kAlgorithmMd5 = 0x0A0000;
constexpr std::uint32_t kAlgorithmSha1 = 0x0B0000;

constexpr std::uint32_t kSchemeNoPadding = 0x1000000;
constexpr std::uint32_t kSchemePkcs7 = 0x2000000;
constexpr std::uint32_t kSchemeOaep = 0x3000000;

// Symmetric: the encrypt and decrypt calls follow the cipher word, and C_UnwrapKey takes raw key bytes.
// The other two are alike: those calls run RSA, and C_UnwrapKey takes a key blob or an RSA-wrapped key.
constexpr std::int32_t kEncryptTypeSymmetric = 0;
constexpr std::int32_t kEncryptTypeAsymmetric = 1;
constexpr std::int32_t kEncryptTypeLast = 2;

}  // namespace crypto
