// The ARIA block cipher (RFC 5794). It has no container: the session API's ARIA engine calls it directly.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

constexpr std::size_t kAriaBlockSize = 16;
using AriaBlock = ByteArray<kAriaBlockSize>;

// The round keys of one direction. They are wiped with the object.
struct AriaSchedule {
    ~AriaSchedule() { WipeObject(roundKeys); }

    std::array<AriaBlock, 17> roundKeys{};
    int rounds = 0;
};

// Both return the number of rounds, or 0 for a key that is not 16, 24 or 32 bytes long.
int KVRT_ARIASetEncryptKey(AriaSchedule& schedule, ByteView key);
int KVRT_ARIASetDecryptKey(AriaSchedule& schedule, ByteView key);

// Encrypts or decrypts, as the schedule says.
AriaBlock KVRT_ARIACrypt(const AriaSchedule& schedule, AriaBlock block);

}  // namespace crypto
