// The SHA-256, SHA-384 and SHA-512 message digests (FIPS 180-4).
#pragma once

#include "crypto/core/BlockHash.h"

namespace crypto {

struct Sha256Core {
    using State = std::array<std::uint32_t, 8>;
    static constexpr std::size_t kDigestSize = 32;
    static constexpr std::endian kByteOrder = std::endian::big;

    static State InitialState();
    // Reads 64 bytes at block, sixteen big-endian words, and updates state in place.
    static void Compress(State& state, const std::uint8_t* block);
};

struct Sha512Core {
    using State = std::array<std::uint64_t, 8>;
    static constexpr std::size_t kDigestSize = 64;
    static constexpr std::endian kByteOrder = std::endian::big;

    static State InitialState();
    // Reads 128 bytes at block, since the words are twice as wide as in SHA-256.
    static void Compress(State& state, const std::uint8_t* block);
};

// Inherits the state type, byte order and Compress, and hides the other two members. The 48-byte
// digest is six of the eight state words.
struct Sha384Core : Sha512Core {
    static constexpr std::size_t kDigestSize = 48;

    static State InitialState();
};

using Sha256 = BlockHash<Sha256Core>;
using Sha384 = BlockHash<Sha384Core>;
using Sha512 = BlockHash<Sha512Core>;

}  // namespace crypto
