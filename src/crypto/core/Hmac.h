// HMAC (RFC 2104) over any of the hashes: Hmac<Md5>(key).Update(data).Final().
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

template <class Hash>
class Hmac {
public:
    using Digest = typename Hash::Digest;

    explicit Hmac(ByteView key) {
        // A key of exactly one block is used as it is. For MD5, with blocks of 64 bytes, a key of
        // 65 bytes becomes its 16-byte digest followed by 48 zeros.
        if (key.size() > Hash::kBlockSize) {
            CopyBytes(m_key, Hash::Of(key));
        } else {
            CopyBytes(m_key, key);
        }
        m_inner = Start(kInnerPad);
    }

    ~Hmac() { WipeObject(m_key); }

    Hmac& Update(ByteView data) {
        m_inner.Update(data);
        return *this;
    }

    // The outer hash starts only here, which is why m_key is kept until destruction.
    Digest Final() { return Start(kOuterPad).Update(m_inner.Final()).Final(); }

private:
    static constexpr std::uint8_t kInnerPad = 0x36;
    static constexpr std::uint8_t kOuterPad = 0x5C;

    // Absorbs one whole block, the key combined with the pad, and wipes that block afterwards.
    Hash Start(std::uint8_t pad) const {
        ByteArray<Hash::kBlockSize> block;
        block.fill(pad);
        XorInto(block, m_key);
        Hash hash;
        hash.Update(block);
        WipeObject(block);
        return hash;
    }

    ByteArray<Hash::kBlockSize> m_key{};
    Hash m_inner;
};

}  // namespace crypto
