// The SHA-1 message digest (FIPS 180-4).
#pragma once

#include "crypto/core/BlockHash.h"

namespace crypto {

struct Sha1Core {
    using State = std::array<std::uint32_t, 5>;
    static constexpr std::size_t kDigestSize = 20;
    static constexpr std::endian kByteOrder = std::endian::big;

    static State InitialState() { return {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}; }
    static void Compress(State& state, const std::uint8_t* block);
};

using Sha1 = BlockHash<Sha1Core>;

// The signature schemes are made for SHA-1. They take a shorter digest whole and the start of a longer one.
inline ByteView SignedPart(ByteView digest) {
    return digest.first(std::min(digest.size(), Sha1::kDigestSize));
}

}  // namespace crypto
