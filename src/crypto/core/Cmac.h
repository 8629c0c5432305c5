// CMAC with AES-128 (RFC 4493).
#pragma once

#include "crypto/core/Aes.h"

namespace crypto {

class Cmac {
public:
    static constexpr std::size_t kKeySize = 16;
    using Digest = AesBlock;

    // The key has kKeySize bytes.
    explicit Cmac(ByteView key);

    void Update(ByteView data);
    Digest Final();

private:
    void Absorb();

    AesSchedule m_schedule;
    AesBlock m_chain{};
    AesBlock m_pending{};
    std::size_t m_pendingCount = 0;
};

}  // namespace crypto
