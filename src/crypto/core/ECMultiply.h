// The curve context of the ECDSA and ECDH containers, and scalar multiplication of its affine points.
#pragma once

#include "crypto/core/ECPoint.h"

namespace crypto {

struct ECContext {
    std::uint16_t fieldBits = 0;
    KVRT_BN p;
    KVRT_BN a;
    KVRT_BN b;
    KVRT_BN n;
    ECPoint g;
    KVRT_BN d;
    ECPoint q;
};

// A program for k * P that starts from infinity: 0 doubles, an odd digit adds that multiple of P.
struct RecodedScalar {
    std::vector<std::int8_t, WipingAllocator<std::int8_t>> entries;
    std::size_t doublings = 0;
};

constexpr int kECWindowWidth = 4;

CoreResult KVRT_recodeScalar(RecodedScalar& recoded, const KVRT_BN& k, int width);

// A result at infinity is flagged absent and gives KVRT_ERR_INFINITY.
CoreResult KVRT_multiplyECPoint(const ECContext& curve, ECPoint& result, const ECPoint& point, const KVRT_BN& k);
CoreResult KVRT_multiplyAddECPoints(const ECContext& curve, ECPoint& result, const KVRT_BN& u1, const ECPoint& p1,
                                    const KVRT_BN& u2, const ECPoint& p2);

// The textbook addition, with one inversion.
ECPoint KVRT_addECPointsAffine(const ECContext& curve, const ECPoint& p1, const ECPoint& p2);

bool IsOnCurve(const ECContext& curve, const ECPoint& point);

}  // namespace crypto
