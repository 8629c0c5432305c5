/*
 * Provides key generation, ECDSA and ECDH on a curve that has to be loaded into the context first.
 * One helper draws a random scalar and multiplies the base point by it; key pairs, signature
 * nonces and ECDH pairs are all made with it. ECDSA uses the key stored in the context, while the
 * ECDH operations pass their keys as bytes and leave the stored one alone. Generated scalars and
 * coordinates are handed out as 20-byte numbers.
 */
#include "crypto/core/ECKeys.h"

#include "crypto/core/RandomGenerator.h"
#include "crypto/core/SecureRandom.h"
#include "crypto/core/SignaturePair.h"

namespace crypto {
namespace {

constexpr std::size_t kScalarBits = 8 * kECNumberSize;

// A private key or a nonce, and its multiple of the base point.
CoreResult DrawScalar(const ECContext& context, KVRT_BN& scalar, ECPoint& multiple) {
    // Below this order, which includes having no curve, hardly any candidate would be taken.
    if (KVRT_bitLengthBN(context.n) < kScalarBits) {
        return KVRT_ERR_PARAMETER;
    }
    RandomState state = SecureRandomBytes<sizeof(RandomState)>();
    SecureBytes candidate(kECNumberSize);
    do {
        KVRT_generateX931Random(state, kScalarBits, candidate);
        // A candidate has 160 bits. The order of secp160r1 has 161, so there zero is the one value
        // drawn again.
        scalar = KVRT_bytesToBN(candidate);
    } while (!IsPositiveBelow(scalar, context.n));
    // The scalar came out of this state, so whoever held the state could work the scalar out
    // again.
    WipeObject(state);
    return KVRT_multiplyECPoint(context, multiple, context.g, scalar);
}

CoreResult KVRT_generateECKeyPair(ECContext& context) {
    KVRT_BN d;
    ECPoint q;
    CoreResult result = DrawScalar(context, d, q);
    // Coordinates are as long as the curve's field, not the scalar. On P-192 they can take 24
    // bytes, which would not fit the 20 used for output, so such a pair is refused.
    if (result == KVRT_OK && std::max(KVRT_bitLengthBN(q.x), KVRT_bitLengthBN(q.y)) > kScalarBits) {
        result = KVRT_ERR_BUFFER_TOO_SMALL;
    }
    if (result == KVRT_OK) {
        // The pair is stored once everything has succeeded, so a failure leaves the earlier key
        // whole and never mixes a new d with an old q.
        context.d = std::move(d);
        context.q = std::move(q);
    }
    return result;
}

CoreResult KVRT_signECDSAHash(const ECContext& context, ByteView digest, SecureBytes& signature) {
    const auto drawNonce = [&context](KVRT_BN& nonce, KVRT_BN& commitment) {
        ECPoint point;
        const CoreResult result = DrawScalar(context, nonce, point);
        // ECDSA builds r from the x coordinate of the nonce's point; y is not needed. After a
        // failure this value means nothing, and the result says so.
        commitment = point.x;
        return result;
    };
    return MakeSignaturePair(digest, context.d, context.n, drawNonce, signature);
}

CoreResult KVRT_verifyECDSAHash(const ECContext& context, ByteView digest, const SignaturePair& pair) {
    // Anyone can make signatures for an unset key or another point of small order, and none lies on the curve.
    if (!pair.LiesBelow(context.n) || !IsOnCurve(context, context.q)) {
        return KVRT_ERR_PARAMETER;
    }
    KVRT_BN u1;
    KVRT_BN u2;
    ECPoint point;
    CoreResult result = pair.Factors(digest, context.n, u1, u2);
    if (result == KVRT_OK) {
        // Computes u1 * G + u2 * Q, which for a genuine signature is the nonce's point again.
        result = KVRT_multiplyAddECPoints(context, point, u1, context.g, u2, context.q);
    }
    if (result != KVRT_OK) {
        return result;
    }
    // r is a number modulo n, so x has to be reduced before the comparison. On secp160r1 n is
    // larger than p and the reduction changes nothing; on P-192 n is smaller than p, and it can
    // matter.
    return KVRT_modBN(point.x, context.n) == pair.r ? KVRT_OK : KVRT_ERR_VERIFY;
}

// Takes the coordinates as they come. Verification and the shared secret test their points with
// IsOnCurve before they multiply them.
ECPoint PointOf(ByteView x, ByteView y) {
    return ECPoint::Affine(KVRT_bytesToBN(x), KVRT_bytesToBN(y));
}

}  // namespace

CoreResult EC_setCurve(ECContext& context, std::uint16_t fieldBits, const CurveParameters& curve) {
    // All six numbers are checked before the context changes, so a failed call keeps the previous
    // curve. A stored key is not cleared by a new curve.
    for (const ByteView number : {curve.p, curve.a, curve.b, curve.gx, curve.gy, curve.n}) {
        if (number.empty()) {
            return KVRT_ERR_NULL;
        }
    }
    context.fieldBits = fieldBits;
    context.p = KVRT_bytesToBN(curve.p);
    context.a = KVRT_bytesToBN(curve.a);
    context.b = KVRT_bytesToBN(curve.b);
    context.n = KVRT_bytesToBN(curve.n);
    context.g = PointOf(curve.gx, curve.gy);
    return KVRT_OK;
}

CoreResult KVRT_generateECKey(ECContext& context, SecureBytes& d, SecureBytes& x, SecureBytes& y) {
    const CoreResult result = KVRT_generateECKeyPair(context);
    if (result == KVRT_OK) {
        // Shorter numbers are padded to the full 20 bytes, so callers can join and split them at
        // fixed places; the pair was already checked to fit.
        d = KVRT_BNToBytes(context.d, kECNumberSize);
        x = KVRT_BNToBytes(context.q.x, kECNumberSize);
        y = KVRT_BNToBytes(context.q.y, kECNumberSize);
    }
    return result;
}

CoreResult KVRT_setECKey(ECContext& context, ByteView d, ByteView x, ByteView y) {
    if (!d.empty()) {
        context.d = KVRT_bytesToBN(d);
    }
    // A point needs both coordinates: if just one is given, it is ignored and the old point stays,
    // still with KVRT_OK.
    if (!x.empty() && !y.empty()) {
        context.q = PointOf(x, y);
    }
    return KVRT_OK;
}

CoreResult KVRT_signECDSA(ECContext& context, ByteView digest, SecureBytes& signature) {
    // The test is for a null pointer, not for length; an empty digest at a valid address is passed
    // on.
    return digest.data() == nullptr ? KVRT_ERR_NULL : KVRT_signECDSAHash(context, digest, signature);
}

CoreResult KVRT_verifyECDSA(ECContext& context, ByteView digest, ByteView signature, CoreResult& verdict) {
    verdict = KVRT_ERR_VERIFY;
    if (digest.data() == nullptr || signature.data() == nullptr) {
        return KVRT_ERR_NULL;
    }
    if (signature.size() != kSignaturePairSize) {
        return KVRT_ERR_PARAMETER;
    }
    const CoreResult result = KVRT_verifyECDSAHash(context, digest, SignaturePair(signature));
    if (result == KVRT_OK) {
        verdict = KVRT_OK;
    }
    // A signature that does not match is reported twice, in the verdict and as the returned
    // KVRT_ERR_VERIFY; the DSA counterpart returns KVRT_OK in that case.
    return result;
}

// In both ECDH operations a failed multiplication is reported as KVRT_ERR_MEMORY.
CoreResult KVRT_generateDHKeyPair(ECContext& context, SecureBytes& privateKey, SecureBytes& publicPoint) {
    // Key generation stores its pair in the context it is given. Working on a copy takes the curve
    // along and keeps the ECDSA key from being overwritten.
    ECContext scratch = context;
    SecureBytes y;
    if (KVRT_generateECKey(scratch, privateKey, publicPoint, y) != KVRT_OK) {
        return KVRT_ERR_MEMORY;
    }
    // The public point is x followed by y, 40 bytes in all, the layout that KVRT_generateDHKey
    // splits in the middle.
    Append(publicPoint, y);
    return KVRT_OK;
}

// Multiplies the peer's point by the private key; the secret is the x coordinate of the product.
// Both sides reach the same point, since a * (b * G) equals b * (a * G).
CoreResult KVRT_generateDHKey(ECContext& context, ByteView privateKey, ByteView peerPoint, SecureBytes& secret) {
    if (privateKey.empty() || peerPoint.empty()) {
        return KVRT_ERR_NULL;
    }
    if (peerPoint.size() != 2 * kECNumberSize) {
        return KVRT_ERR_PARAMETER;
    }
    // A point of another, weaker curve would give the private key away piece by piece.
    const ECPoint peer = PointOf(peerPoint.first(kECNumberSize), peerPoint.last(kECNumberSize));
    if (!IsOnCurve(context, peer)) {
        return KVRT_ERR_PARAMETER;
    }
    ECPoint shared;
    if (KVRT_multiplyECPoint(context, shared, peer, KVRT_bytesToBN(privateKey)) != KVRT_OK) {
        return KVRT_ERR_MEMORY;
    }
    // The buffer needs its size beforehand, because the conversion fills the room it is given.
    secret.resize(kECNumberSize);
    return KVRT_BNToFixedBytes(shared.x, secret);
}

}  // namespace crypto
