// The AES key wrap (RFC 3394), under which the key store keeps secrets in memory and in its file.
#pragma once

#include "crypto/core/Aes.h"

namespace crypto {

constexpr std::size_t kWrapUnit = 8;
using WrapIv = ByteArray<kWrapUnit>;
constexpr WrapIv kDefaultWrapIv = HexBytes("A6A6A6A6A6A6A6A6");

constexpr int kWrapBadLength = -1;
constexpr int kWrapBadIntegrity = 0;

// The secret rounded up to whole units, and one more for the integrity value.
constexpr std::size_t KMM_wrappedLength(std::size_t length) {
    return (length + kWrapUnit - 1) / kWrapUnit * kWrapUnit + kWrapUnit;
}

// Both return the output's length or one of the failures above. A single unit is wrapped like any longer input.
// An output that fails the integrity check is wiped.
int KMM_wrapKeyRFC3394(const AesSchedule& encryptionKey, ByteView input, SecureBytes& output,
                       const WrapIv& iv = kDefaultWrapIv);
int KMM_unwrapKeyRFC3394(const AesSchedule& decryptionKey, ByteView input, SecureBytes& output,
                         const WrapIv& iv = kDefaultWrapIv);

// The schedules of a key-encryption key of 16, 24 or 32 bytes. They wipe themselves.
AesSchedule KMM_setEncryptKeyAES(ByteView key);
AesSchedule KMM_setDecryptKeyAES(ByteView key);

}  // namespace crypto
