// The MD5 message digest (RFC 1321).
#pragma once

#include "crypto/core/BlockHash.h"

namespace crypto {

// Supplies BlockHash with what is particular to MD5; it holds no data itself, and the state is
// passed in.
struct Md5Core {
    using State = std::array<std::uint32_t, 4>;
    static constexpr std::size_t kDigestSize = 16;
    // Matches the little-endian loads in Compress.
    static constexpr std::endian kByteOrder = std::endian::little;

    static State InitialState() { return {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476}; }
    static void Compress(State& state, const std::uint8_t* block);
};

using Md5 = BlockHash<Md5Core>;

}  // namespace crypto
