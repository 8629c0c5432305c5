// The operations of the ECDSA and ECDH containers. Scalars and coordinates are kECNumberSize bytes long; a public
// point in one piece is x followed by y.
#pragma once

#include "crypto/core/Curves.h"
#include "crypto/core/ECMultiply.h"

namespace crypto {

CoreResult EC_setCurve(ECContext& context, std::uint16_t fieldBits, const CurveParameters& curve);

// The new pair stays in the context.
CoreResult KVRT_generateECKey(ECContext& context, SecureBytes& d, SecureBytes& x, SecureBytes& y);

// An empty d, or an empty x or y, leaves that half of the pair as it is.
CoreResult KVRT_setECKey(ECContext& context, ByteView d, ByteView x, ByteView y);

CoreResult KVRT_signECDSA(ECContext& context, ByteView digest, SecureBytes& signature);

// Unlike RSA and DSA, a mismatch also shows in the result.
CoreResult KVRT_verifyECDSA(ECContext& context, ByteView digest, ByteView signature, CoreResult& verdict);

// Neither touches the context's own pair. A peer's point that is off the curve is KVRT_ERR_PARAMETER.
CoreResult KVRT_generateDHKeyPair(ECContext& context, SecureBytes& privateKey, SecureBytes& publicPoint);
CoreResult KVRT_generateDHKey(ECContext& context, ByteView privateKey, ByteView peerPoint, SecureBytes& secret);

}  // namespace crypto
