/*
 * Adds and doubles curve points without inversions by keeping a denominator z beside the
 * coordinates. ToJacobian brings an affine point into the Montgomery domain, and ToAffine takes it
 * out again at the cost of the one inversion. Two forms alternate in between: ECPoint caches
 * powers of z for additions, while ModifiedECPoint carries 2y and a * z^4 for doublings.
 * KVRT_prepareECAdd and KVRT_finishECAdd convert between them.
 */
#include "crypto/core/ECPoint.h"

namespace crypto {
namespace {

// The powers are computed before z is moved away, and a zero z marks the point as infinity.
ECPoint Jacobian(KVRT_BN x, KVRT_BN y, KVRT_BN z, const ECField& field) {
    ECPoint point = ECPoint::Affine(std::move(x), std::move(y));
    point.absent = z.IsZero();
    point.zSquared = field.Square(z);
    point.zCubed = field.Multiply(z, point.zSquared);
    point.z = std::move(z);
    return point;
}

}  // namespace

// Leaves z and its powers at zero, so the point has to pass through ToJacobian before
// KVRT_addECPoints can use it.
ECPoint ECPoint::Affine(KVRT_BN affineX, KVRT_BN affineY) {
    ECPoint point;
    point.x = std::move(affineX);
    point.y = std::move(affineY);
    return point;
}

ECPoint ECPoint::Infinity() {
    ECPoint point;
    point.absent = true;
    return point;
}

CoreResult ECField::Set(const KVRT_BN& p, const KVRT_BN& a) {
    if (KVRT_setMontContext(m_montgomery, p) != KVRT_OK) {
        return KVRT_ERR_ARITHMETIC;
    }
    // Enter works with the modulus set just above, so this has to come second.
    m_a = Enter(a);
    return KVRT_OK;
}

// The factor stays outside the Montgomery domain, so an ordinary product keeps value inside it;
// Multiply would divide by the Montgomery radix once too often.
KVRT_BN ECField::Times(KVRT_BN::Word factor, const KVRT_BN& value) const {
    return KVRT_modMulBN(value, KVRT_BN(factor), Prime());
}

// Adding the odd prime makes an odd value even without changing its residue: modulo 7, 3 becomes
// (3 + 7) / 2 = 5, and twice 5 is 3 again.
KVRT_BN ECField::Halve(const KVRT_BN& value) const {
    return KVRT_shiftRightBN(value.IsOdd() ? KVRT_addBN(value, Prime()) : value, 1);
}

ECPoint ToJacobian(const ECPoint& affine, const ECField& field) {
    if (affine.absent) {
        return affine;
    }
    return Jacobian(field.Enter(affine.x), field.Enter(affine.y), field.Enter(KVRT_BN(1)), field);
}

ECPoint ToAffine(const ECPoint& jacobian, const ECField& field) {
    KVRT_BN inverse;
    // Inverting z^3 alone serves both coordinates, since x * z / z^3 is x / z^2.
    if (jacobian.absent || KVRT_modInvBN(inverse, field.Leave(jacobian.zCubed), field.Prime()) != KVRT_OK) {
        return ECPoint::Infinity();
    }
    // The inverse is outside the Montgomery domain, so multiplying by it also leaves the domain.
    return ECPoint::Affine(field.Multiply(field.Multiply(jacobian.x, jacobian.z), inverse),
                           field.Multiply(jacobian.y, inverse));
}

CoreResult KVRT_addECPoints(ECPoint& sum, const ECPoint& p1, const ECPoint& p2, const ECField& field) {
    if (KVRT_isECPointEmpty(p1) || KVRT_isECPointEmpty(p2)) {
        sum = KVRT_isECPointEmpty(p1) ? p2 : p1;
        return KVRT_OK;
    }
    const KVRT_BN u1 = field.Multiply(p1.x, p2.zSquared);
    const KVRT_BN s1 = field.Multiply(p1.y, p2.zCubed);
    const KVRT_BN h = field.Subtract(field.Multiply(p2.x, p1.zSquared), u1);
    const KVRT_BN r = field.Subtract(field.Multiply(p2.y, p1.zCubed), s1);
    // A zero h means equal x. The general formula would then give z = 0 even for equal points, so
    // those are doubled instead; opposite points give infinity.
    if (h.IsZero()) {
        sum = r.IsZero() ? KVRT_doubleECPoint(p1, field) : ECPoint::Infinity();
        return r.IsZero() ? KVRT_OK : KVRT_ERR_INFINITY;
    }
    const KVRT_BN hSquared = field.Square(h);
    const KVRT_BN hCubed = field.Multiply(h, hSquared);
    const KVRT_BN v = field.Multiply(u1, hSquared);
    const KVRT_BN x = field.Subtract(field.Subtract(field.Square(r), hCubed), field.Times(2, v));
    const KVRT_BN y = field.Subtract(field.Multiply(r, field.Subtract(v, x)), field.Multiply(s1, hCubed));
    sum = Jacobian(x, y, field.Multiply(field.Multiply(p1.z, p2.z), h), field);
    return KVRT_OK;
}

ECPoint KVRT_doubleECPoint(const ECPoint& point, const ECField& field) {
    return KVRT_prepareECAdd(KVRT_doubleECPointModified(KVRT_finishECAdd(point, field), field), field);
}

ModifiedECPoint KVRT_doubleECPointModified(const ModifiedECPoint& point, const ECField& field) {
    // A point with y = 0 is its own negation.
    if (point.absent || point.twiceY.IsZero()) {
        return {};
    }
    // With y the true coordinate, a is 4y^2 (not the curve's coefficient), b is 16y^4 and c is
    // 8xy^2. The new z is 2yz, so the new a * z^4 is b times the old one, a single multiplication.
    const KVRT_BN m = field.Add(field.Times(3, field.Square(point.x)), point.aZ4);
    const KVRT_BN a = field.Square(point.twiceY);
    const KVRT_BN b = field.Square(a);
    const KVRT_BN c = field.Times(2, field.Multiply(point.x, a));
    const KVRT_BN x = field.Subtract(field.Square(m), c);
    const KVRT_BN twiceY = field.Subtract(field.Multiply(m, field.Subtract(c, field.Times(2, x))), b);
    return {false, x, twiceY, field.Multiply(point.twiceY, point.z), field.Multiply(b, point.aZ4)};
}

ECPoint KVRT_prepareECAdd(const ModifiedECPoint& point, const ECField& field) {
    return point.absent ? ECPoint::Infinity() : Jacobian(point.x, field.Halve(point.twiceY), point.z, field);
}

ModifiedECPoint KVRT_finishECAdd(const ECPoint& point, const ECField& field) {
    return {point.absent, point.x, field.Times(2, point.y), point.z,
            field.Multiply(field.A(), field.Square(point.zSquared))};
}

}  // namespace crypto
