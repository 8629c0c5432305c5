/*
 * Does the arithmetic modulo the order for making and checking signatures, while the group
 * operation behind each commitment is left to the NonceSource. A verifier builds the pair from
 * bytes and has to call LiesBelow before Factors, because a zero s has no inverse.
 */
#include "crypto/core/SignaturePair.h"

#include "crypto/core/Modular.h"
#include "crypto/core/Sha1.h"

namespace crypto {
namespace {

// Sound parameters all but never need a second attempt; unsound ones must not keep us for ever.
constexpr int kMostAttempts = 100;

CoreResult Encode(const KVRT_BN& r, const KVRT_BN& s, SecureBytes& signature) {
    signature.resize(kSignaturePairSize);
    const CoreResult result = KVRT_BNToFixedBytes(r, MutableBytes(signature).first(kSignatureHalfSize));
    return result != KVRT_OK ? result : KVRT_BNToFixedBytes(s, MutableBytes(signature).last(kSignatureHalfSize));
}

}  // namespace

SignaturePair::SignaturePair(ByteView signature)
    : r(KVRT_bytesToBN(signature.first(kSignatureHalfSize))), s(KVRT_bytesToBN(signature.last(kSignatureHalfSize))) {}

bool SignaturePair::LiesBelow(const KVRT_BN& order) const {
    return IsPositiveBelow(r, order) && IsPositiveBelow(s, order);
}

CoreResult SignaturePair::Factors(ByteView digest, const KVRT_BN& order, KVRT_BN& u1, KVRT_BN& u2) const {
    KVRT_BN w;
    const CoreResult result = KVRT_modInvBN(w, s, order);
    // Both factors are written even if the inversion failed, so they count only when the result is
    // KVRT_OK.
    u1 = KVRT_modMulBN(KVRT_bytesToBN(SignedPart(digest)), w, order);
    u2 = KVRT_modMulBN(r, w, order);
    return result;
}

CoreResult MakeSignaturePair(ByteView digest, const KVRT_BN& privateKey, const KVRT_BN& order,
                             const NonceSource& drawNonce, SecureBytes& signature) {
    if (privateKey.IsZero()) {
        return KVRT_ERR_NULL;
    }
    const KVRT_BN message = KVRT_bytesToBN(SignedPart(digest));
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        KVRT_BN nonce;
        KVRT_BN commitment;
        KVRT_BN inverse;
        CoreResult result = drawNonce(nonce, commitment);
        if (result == KVRT_OK) {
            result = KVRT_modInvBN(inverse, nonce, order);
        }
        // A failed draw or inversion ends the signing at once; only a zero r or s leads to another
        // attempt.
        if (result != KVRT_OK) {
            return result;
        }
        const KVRT_BN r = KVRT_modBN(commitment, order);
        // With order 11, key 3, message 5, nonce 4 and commitment 16: r = 5, the inverse is 3, and
        // s = 3 * (5 + 15) mod 11 = 5.
        const KVRT_BN s = KVRT_modMulBN(inverse, KVRT_modAddBN(message, KVRT_mulBN(privateKey, r), order), order);
        if (!r.IsZero() && !s.IsZero()) {
            return Encode(r, s, signature);
        }
    }
    return KVRT_ERR_ARITHMETIC;
}

}  // namespace crypto
