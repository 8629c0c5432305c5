// The SNOW 2.0 stream cipher (ISO/IEC 18033-4) and the operations of its container.
#pragma once

#include "crypto/core/CoreResult.h"
#include "crypto/core/Ids.h"

namespace crypto {

struct Snow2Context {
    ~Snow2Context() { WipeObject(lfsr); }

    // The register's word s(n).
    std::uint32_t& operator[](std::size_t n) { return lfsr[(first + n) % lfsr.size()]; }

    std::array<std::uint32_t, 16> lfsr{};  // a ring
    std::size_t first = 0;
    std::uint32_t r1 = 0;
    std::uint32_t r2 = 0;
};

// The key has 16 or 32 bytes and the IV 16, and neither may be left out; mode and padding are ignored.
CoreResult KVRT_initSNOW2(Snow2Context& context, ModeId mode, PaddingId padding, KeyView key, IvView iv);

// The input is a whole number of 4-byte words.
CoreResult KVRT_processSNOW2(Snow2Context& context, ByteView input, MutableBytes output, std::size_t& outputLength);

}  // namespace crypto
