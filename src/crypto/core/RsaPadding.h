// The RSA paddings of RFC 8017, all with SHA-1. `size` is the modulus length in bytes; an encoded message has that
// length, leading zeros included.
#pragma once

#include "crypto/core/CoreResult.h"

namespace crypto {

enum class PaddingMode { Encode = 11111, Decode = 11112 };

// KVRT_ERR_TOO_LONG for a message that leaves no room for the padding, KVRT_ERR_PARAMETER for a wrong padding.
CoreResult KVRT_padRSAPKCS1v15(SecureBytes& output, ByteView input, PaddingMode mode, std::size_t size);
CoreResult KVRT_padRSAOAEP(SecureBytes& output, ByteView input, PaddingMode mode, std::size_t size);

// Encode writes `encoded`. Decode checks it against the digest and gives the verdict.
CoreResult KVRT_padRSAPKCS1v15Sign(SecureBytes& encoded, ByteView digest, PaddingMode mode, std::size_t size);
CoreResult KVRT_padRSAPSS(SecureBytes& encoded, ByteView digest, PaddingMode mode, std::size_t modulusBits);

SecureBytes KVRT_MGF1(ByteView seed, std::size_t length);

}  // namespace crypto
