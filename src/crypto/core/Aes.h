// The AES block cipher (FIPS 197). The cipher containers, CMAC, the random generator and the key wrap all run on it.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

constexpr std::size_t kAesBlockSize = 16;
using AesBlock = ByteArray<kAesBlockSize>;
using AesBlockIn = std::span<const std::uint8_t, kAesBlockSize>;
using AesBlockOut = std::span<std::uint8_t, kAesBlockSize>;

// The round keys of one direction. They are wiped with the object.
struct AesSchedule {
    ~AesSchedule() { WipeObject(words); }

    std::array<std::uint32_t, 60> words{};
    int rounds = 0;
};

// Both return the number of rounds, or 0 for a key that is not 16, 24 or 32 bytes long.
int KVRT_setEncryptKeyAES(AesSchedule& schedule, ByteView key);
int KVRT_setDecryptKeyAES(AesSchedule& schedule, ByteView key);

// Input and output may be the same block.
void KVRT_AESEncrypt(const AesSchedule& schedule, AesBlockIn input, AesBlockOut output);
void KVRT_AESDecrypt(const AesSchedule& schedule, AesBlockIn input, AesBlockOut output);

}  // namespace crypto
