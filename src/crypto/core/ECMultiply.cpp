/*
 * Multiplies affine curve points by scalars and sums two such products, with a plain affine
 * addition and a curve membership test beside that. Each product becomes a Term: a digit program
 * for the scalar and a table of Jacobian odd multiples of the point. SumProducts runs the terms
 * from their top digits down over one shared total, doubling it once per step, and returns to
 * affine form at the end. The public multiplications turn away negative numbers before a Term is
 * built.
 */
#include "crypto/core/ECMultiply.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace crypto {
namespace {

// One product k * P of a sum: the program for k, the odd multiples of P that it adds, and how far it has run.
class Term {
public:
    // The status of the recoding is dropped: at this width a negative k is the one input it
    // refuses, and the callers of SumProducts have excluded that. Entry i of the table becomes (2i
    // + 1) * P, from P to 15P.
    Term(const KVRT_BN& k, const ECPoint& point, const ECField& field) {
        KVRT_recodeScalar(m_program, k, kECWindowWidth);
        m_oddMultiples[0] = ToJacobian(point, field);
        const ECPoint twice = KVRT_doubleECPoint(m_oddMultiples[0], field);
        for (std::size_t i = 1; i < m_oddMultiples.size(); ++i) {
            KVRT_addECPoints(m_oddMultiples[i], m_oddMultiples[i - 1], twice, field);
        }
    }

    std::size_t Doublings() const { return m_program.doublings; }

    // Makes the additions up to the program's next doubling, which is left to the caller.
    void AddDigits(ModifiedECPoint& total, const ECField& field) {
        while (m_position < m_program.entries.size()) {
            const int digit = m_program.entries[m_position++];  // NOLINT(bugprone-signed-char-misuse): a number
            if (digit == 0) {
                return;
            }
            // Digit 7 halves to index 3, the place of 7P; digit -1 halves to 0, P itself, whose y
            // is then negated.
            ECPoint addend = m_oddMultiples[std::abs(digit) / 2];
            if (digit < 0) {
                addend.y = field.Subtract(KVRT_BN(), addend.y);
            }
            // Passing through infinity is no error: the flag carries it.
            ECPoint sum;
            KVRT_addECPoints(sum, KVRT_prepareECAdd(total, field), addend, field);
            total = KVRT_finishECAdd(sum, field);
        }
    }

private:
    RecodedScalar m_program;
    std::size_t m_position = 0;
    std::array<ECPoint, 1U << (kECWindowWidth - 1)> m_oddMultiples;
};

struct Product {
    bool HasNegativeNumber() const { return k.negative || point.x.negative || point.y.negative; }

    const KVRT_BN& k;
    const ECPoint& point;
};

// The programs are aligned at their ends, so that they share every doubling.
CoreResult SumProducts(const ECContext& curve, ECPoint& result, std::initializer_list<Product> products) {
    ECField field;
    if (const CoreResult status = field.Set(curve.p, curve.a); status != KVRT_OK) {
        return status;
    }
    std::vector<Term> terms;
    std::size_t doublings = 0;
    for (const Product& product : products) {
        doublings = std::max(doublings, terms.emplace_back(product.k, product.point, field).Doublings());
    }
    ModifiedECPoint total;
    // Counts the doublings still to come, so a term joins when no more remain than its program
    // holds: of programs with 5 and 2 doublings, the second starts at remaining = 2. The extra
    // first pass doubles infinity, which changes nothing.
    for (std::size_t remaining = doublings + 1; remaining-- > 0;) {
        total = KVRT_doubleECPointModified(total, field);
        for (Term& term : terms) {
            if (term.Doublings() >= remaining) {
                term.AddDigits(total, field);
            }
        }
    }
    result = ToAffine(KVRT_prepareECAdd(total, field), field);
    return result.absent ? KVRT_ERR_INFINITY : KVRT_OK;
}

}  // namespace

// Windows are read from the top. One that is followed by a run of ones is rounded up, and the next is then read
// complemented and subtracted; either way the run after a window costs no addition.
CoreResult KVRT_recodeScalar(RecodedScalar& recoded, const KVRT_BN& k, int width) {
    if (k.negative || width < 1 || width > std::numeric_limits<std::int8_t>::digits) {
        return KVRT_ERR_PARAMETER;
    }
    recoded = {};
    const auto appendDoublings = [&recoded](std::size_t count) {
        recoded.entries.resize(recoded.entries.size() + count);
        recoded.doublings += count;
    };
    // While this is set, the digits so far stand for one more than the bits read so far. For k =
    // 31 and width 4, the window 1111 rounds up to 16, which gives digit 1 and four doublings; the
    // run adds a fifth, and the closing -1 makes 32 - 1.
    bool complemented = false;
    for (std::size_t unread = KVRT_bitLengthBN(k); unread > 0;) {
        const std::size_t windowBits = std::min<std::size_t>(width, unread);
        const int sign = complemented ? -1 : 1;
        unsigned window = 0;
        for (std::size_t i = 0; i < windowBits; ++i) {
            window = 2 * window + (k.Bit(--unread) != complemented ? 1 : 0);
        }
        if (const bool nextBit = unread > 0 && k.Bit(unread - 1); nextBit != complemented) {
            ++window;
            complemented = nextBit;
        }
        std::size_t run = 0;
        for (; unread > 0 && k.Bit(unread - 1) == complemented; --unread) {
            ++run;
        }
        // The window is not zero here: the top bit of k is set, and a run stops only at a bit that
        // differs from complemented. Doubling for the trailing zeros after the digit keeps the
        // digit odd, as the table of multiples requires.
        const std::size_t trailingZeros = std::countr_zero(window);
        if (!recoded.entries.empty()) {
            appendDoublings(windowBits - trailingZeros);
        }
        recoded.entries.push_back(static_cast<std::int8_t>(sign * static_cast<int>(window >> trailingZeros)));
        appendDoublings(trailingZeros + run);
    }
    if (complemented) {
        recoded.entries.push_back(-1);
    }
    return KVRT_OK;
}

CoreResult KVRT_multiplyECPoint(const ECContext& curve, ECPoint& result, const ECPoint& point, const KVRT_BN& k) {
    const Product product{k, point};
    return product.HasNegativeNumber() ? KVRT_ERR_PARAMETER : SumProducts(curve, result, {product});
}

CoreResult KVRT_multiplyAddECPoints(const ECContext& curve, ECPoint& result, const KVRT_BN& u1, const ECPoint& p1,
                                    const KVRT_BN& u2, const ECPoint& p2) {
    const Product first{u1, p1};
    const Product second{u2, p2};
    if (first.HasNegativeNumber() || second.HasNegativeNumber()) {
        return KVRT_ERR_ARITHMETIC;
    }
    return SumProducts(curve, result, {first, second});
}

ECPoint KVRT_addECPointsAffine(const ECContext& curve, const ECPoint& p1, const ECPoint& p2) {
    if (p1.absent || p2.absent) {
        return p1.absent ? p2 : p1;
    }
    const KVRT_BN& p = curve.p;
    // Left unreduced, so the test for equal points relies on both y being in the same range below
    // p.
    KVRT_BN rise = KVRT_subBN(p2.y, p1.y);
    KVRT_BN run = KVRT_modSubBN(p2.x, p1.x, p);
    if (run.IsZero() && rise.IsZero()) {
        // Equal points take the tangent's slope. On y^2 = x^3 + 2x + 3 modulo 97, doubling (3, 6)
        // gives 29 / 12 = 59 and the point (80, 10).
        rise = KVRT_addBN(KVRT_mulBN(KVRT_BN(3), KVRT_mulBN(p1.x, p1.x)), curve.a);
        run = KVRT_addBN(p1.y, p1.y);
    }
    KVRT_BN inverse;
    // A run of zero has no inverse: the points are opposite, or the doubled point has y = 0.
    if (KVRT_modInvBN(inverse, run, p) != KVRT_OK) {
        return ECPoint::Infinity();
    }
    const KVRT_BN slope = KVRT_modMulBN(rise, inverse, p);
    const KVRT_BN x = KVRT_modSubBN(KVRT_mulBN(slope, slope), KVRT_addBN(p1.x, p2.x), p);
    return ECPoint::Affine(x, KVRT_modSubBN(KVRT_mulBN(slope, KVRT_subBN(p1.x, x)), p1.y, p));
}

bool IsOnCurve(const ECContext& curve, const ECPoint& point) {
    const KVRT_BN& p = curve.p;
    // Without the range test, x + p would pass as a second form of the same point.
    if (point.absent || KVRT_compareBN(point.x, p) >= 0 || KVRT_compareBN(point.y, p) >= 0) {
        return false;
    }
    const KVRT_BN cubic = KVRT_mulBN(KVRT_addBN(KVRT_mulBN(point.x, point.x), curve.a), point.x);
    return KVRT_modMulBN(point.y, point.y, p) == KVRT_modAddBN(cubic, curve.b, p);
}

}  // namespace crypto
