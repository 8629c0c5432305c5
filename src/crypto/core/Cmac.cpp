#include "crypto/core/Cmac.h"

namespace crypto {
namespace {

// Multiplication by x in GF(2^128), which leads from one subkey to the next.
void Double(AesBlock& block) {
    constexpr std::uint8_t kRb = 0x87;
    const int overflow = (block.front() >> 7) * kRb;
    for (std::size_t i = 0; i + 1 < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>((block[i] << 1) | (block[i + 1] >> 7));
    }
    block.back() = static_cast<std::uint8_t>((block.back() << 1) ^ overflow);
}

}  // namespace

Cmac::Cmac(ByteView key) {
    KVRT_setEncryptKeyAES(m_schedule, key);
}

void Cmac::Update(ByteView data) {
    for (const std::uint8_t byte : data) {
        // A full block waits for more data, because the last one is treated differently.
        if (m_pendingCount == kAesBlockSize) {
            Absorb();
        }
        m_pending[m_pendingCount++] = byte;
    }
}

Cmac::Digest Cmac::Final() {
    AesBlock subkey{};
    KVRT_AESEncrypt(m_schedule, subkey, subkey);
    Double(subkey);
    if (m_pendingCount < kAesBlockSize) {
        m_pending[m_pendingCount] = 0x80;
        Double(subkey);
    }
    XorInto(m_pending, subkey);
    WipeObject(subkey);
    Absorb();
    return m_chain;
}

void Cmac::Absorb() {
    XorInto(m_chain, m_pending);
    KVRT_AESEncrypt(m_schedule, m_chain, m_chain);
    m_pending = {};
    m_pendingCount = 0;
}

}  // namespace crypto
