// The operating system's cryptographically secure random source.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

// Safe to call from any thread. Throws std::system_error when the source fails: nothing may go on with weak bytes.
void FillSecureRandom(MutableBytes output);

template <std::size_t Size>
ByteArray<Size> SecureRandomBytes() {
    ByteArray<Size> bytes;
    FillSecureRandom(bytes);
    return bytes;
}

}  // namespace crypto
