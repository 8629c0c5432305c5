// The RC4 stream cipher and the operations of its container.
#pragma once

#include "crypto/core/CoreResult.h"
#include "crypto/core/Ids.h"

namespace crypto {

struct Rc4Context {
    ~Rc4Context() { WipeObject(state); }

    std::uint8_t i = 0;
    std::uint8_t j = 0;
    ByteArray<256> state{};
};

// The key has 1 to 32 bytes; mode, padding and IV are ignored.
CoreResult KVRT_initRC4(Rc4Context& context, ModeId mode, PaddingId padding, KeyView key, IvView iv);
CoreResult KVRT_processRC4(Rc4Context& context, ByteView input, MutableBytes output, std::size_t& outputLength);

}  // namespace crypto
