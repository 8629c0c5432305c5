// The signature (r, s) and its arithmetic modulo the group order, which DSA and ECDSA share.
#pragma once

#include <functional>

#include "crypto/core/BigNumber.h"

namespace crypto {

// r followed by s, 20 bytes each.
constexpr std::size_t kSignatureHalfSize = 20;
constexpr std::size_t kSignaturePairSize = 2 * kSignatureHalfSize;

struct SignaturePair {
    // The bytes are kSignaturePairSize long.
    explicit SignaturePair(ByteView signature);

    bool LiesBelow(const KVRT_BN& order) const;

    // The verifier's factors: u1 = digest / s for the generator and u2 = r / s for the public key.
    CoreResult Factors(ByteView digest, const KVRT_BN& order, KVRT_BN& u1, KVRT_BN& u2) const;

    KVRT_BN r;
    KVRT_BN s;
};

// Draws a nonce and gives the number that, reduced, becomes r.
using NonceSource = std::function<CoreResult(KVRT_BN& nonce, KVRT_BN& commitment)>;

// s = (digest + privateKey * r) / nonce. A zero r or s is drawn again.
CoreResult MakeSignaturePair(ByteView digest, const KVRT_BN& privateKey, const KVRT_BN& order,
                             const NonceSource& drawNonce, SecureBytes& signature);

}  // namespace crypto
