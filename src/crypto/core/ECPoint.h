// Points of an elliptic curve, and their addition and doubling without inversions.
#pragma once

#include "crypto/core/Modular.h"

namespace crypto {

// Outside a multiplication a point is affine and only x and y count. Inside it is Jacobian, (x / z^2, y / z^3), with
// its numbers in the Montgomery domain and the powers of z cached for additions.
struct ECPoint {
    static ECPoint Affine(KVRT_BN affineX, KVRT_BN affineY);
    static ECPoint Infinity();

    bool absent = false;  // the point at infinity; a zero coordinate has no such meaning
    KVRT_BN x;
    KVRT_BN y;
    KVRT_BN z;
    KVRT_BN zSquared;
    KVRT_BN zCubed;
};

// The running result of a multiplication, in the form that is cheapest to double.
struct ModifiedECPoint {
    bool absent = true;
    KVRT_BN x;
    KVRT_BN twiceY;
    KVRT_BN z;
    KVRT_BN aZ4;
};

// A curve's field in the Montgomery domain, with the coefficient a that the doublings need.
class ECField {
public:
    // Fails for an even p.
    CoreResult Set(const KVRT_BN& p, const KVRT_BN& a);

    KVRT_BN Enter(const KVRT_BN& value) const { return Multiply(value, m_montgomery.rSquared); }
    KVRT_BN Leave(const KVRT_BN& value) const { return KVRT_montReduceBN(value, m_montgomery); }
    KVRT_BN Multiply(const KVRT_BN& u, const KVRT_BN& v) const { return KVRT_montMulBN(u, v, m_montgomery); }
    KVRT_BN Square(const KVRT_BN& value) const { return Multiply(value, value); }
    KVRT_BN Add(const KVRT_BN& u, const KVRT_BN& v) const { return KVRT_modAddBN(u, v, Prime()); }
    KVRT_BN Subtract(const KVRT_BN& u, const KVRT_BN& v) const { return KVRT_modSubBN(u, v, Prime()); }
    KVRT_BN Times(KVRT_BN::Word factor, const KVRT_BN& value) const;
    KVRT_BN Halve(const KVRT_BN& value) const;

    const KVRT_BN& Prime() const { return m_montgomery.modulus; }
    const KVRT_BN& A() const { return m_a; }

private:
    KVRT_MontContext m_montgomery;
    KVRT_BN m_a;
};

inline bool KVRT_isECPointEmpty(const ECPoint& point) {
    return point.absent;
}

ECPoint ToJacobian(const ECPoint& affine, const ECField& field);
ECPoint ToAffine(const ECPoint& jacobian, const ECField& field);

// On Jacobian points. The sum of a point and its negation is absent and gives KVRT_ERR_INFINITY.
CoreResult KVRT_addECPoints(ECPoint& sum, const ECPoint& p1, const ECPoint& p2, const ECField& field);
ECPoint KVRT_doubleECPoint(const ECPoint& point, const ECField& field);
ModifiedECPoint KVRT_doubleECPointModified(const ModifiedECPoint& point, const ECField& field);

// From the doubling form to the addition form, and back.
ECPoint KVRT_prepareECAdd(const ModifiedECPoint& point, const ECField& field);
ModifiedECPoint KVRT_finishECAdd(const ECPoint& point, const ECField& field);

}  // namespace crypto
