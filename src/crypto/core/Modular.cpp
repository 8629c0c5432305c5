/*
 * Provides modular arithmetic on big numbers: sums, products, inverses, coprimality and
 * exponentiation. The plain operations compute in full and then reduce through Residue. Repeated
 * multiplication goes through a Montgomery context, which KVRT_setMontContext has to fill for an
 * odd modulus before KVRT_montReduceBN or KVRT_montMulBN can use it.
 */
#include "crypto/core/Modular.h"

namespace crypto {
namespace {

using Word = KVRT_BN::Word;

constexpr std::size_t kWordBits = KVRT_BN::kWordBits;

// Expects a positive m. Once a is smaller than m in size, one addition lifts a negative value into
// range: modulo 97, -4549 leaves -87 and becomes 10.
KVRT_BN Residue(KVRT_BN a, const KVRT_BN& m) {
    if (KVRT_compareBN(a, m) >= 0) {
        KVRT_divBN(nullptr, &a, a, m);
    }
    return a.negative ? KVRT_addBN(a, m) : a;
}

}  // namespace

KVRT_BN KVRT_modBN(const KVRT_BN& a, const KVRT_BN& m) {
    KVRT_BN remainder;
    if (KVRT_compareBN(a, m) < 0 || KVRT_divBN(nullptr, &remainder, a, m) != KVRT_OK) {
        return a;
    }
    return KVRT_BN(std::move(remainder.words), m.negative);
}

KVRT_BN KVRT_modAddBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_BN& m) {
    return Residue(KVRT_addBN(a, b), m);
}

KVRT_BN KVRT_modSubBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_BN& m) {
    return Residue(KVRT_subBN(a, b), m);
}

KVRT_BN KVRT_modMulBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_BN& m) {
    return Residue(KVRT_mulBN(a, b), m);
}

CoreResult KVRT_modInvBN(KVRT_BN& inverse, const KVRT_BN& a, const KVRT_BN& m) {
    if (a.negative) {
        return KVRT_ERR_NEGATIVE;
    }
    // The extended Euclidean algorithm: modulo m, each remainder is its coefficient times a.
    KVRT_BN previous = m;
    KVRT_BN previousCoefficient;
    KVRT_BN current = m.IsZero() ? m : KVRT_modBN(a, m);
    KVRT_BN coefficient(1);
    // For a = 3 and m = 7, one pass leaves remainder 1 with coefficient -2, which Residue turns
    // into 5; 3 * 5 is 1 modulo 7. Ending at zero means a common divisor, or a zero m.
    while (!current.IsZero() && !current.IsOne()) {
        KVRT_BN quotient;
        KVRT_divBN(&quotient, &previous, previous, current);
        previousCoefficient = KVRT_subBN(previousCoefficient, KVRT_mulBN(quotient, coefficient));
        std::swap(previous, current);
        std::swap(previousCoefficient, coefficient);
    }
    inverse = current.IsOne() ? Residue(coefficient, m) : KVRT_BN();
    return current.IsOne() ? KVRT_OK : KVRT_ERR_NO_INVERSE;
}

CoreResult KVRT_checkCoprimeBN(const KVRT_BN& a, const KVRT_BN& b) {
    // Copying only the words drops the signs, so the test runs on absolute values.
    KVRT_BN divisor(a.words);
    KVRT_BN remainder(b.words);
    while (!remainder.IsZero()) {
        divisor = std::exchange(remainder, KVRT_modBN(divisor, remainder));
    }
    return divisor.IsOne() ? KVRT_OK : KVRT_ERR_ARITHMETIC;
}

CoreResult KVRT_setMontContext(KVRT_MontContext& context, const KVRT_BN& m) {
    if (!m.IsOdd()) {
        return KVRT_ERR_NO_INVERSE;
    }
    // A context already set for this modulus is reused, which saves the inversion and the division
    // below.
    if (context.modulus == m) {
        return KVRT_OK;
    }
    const KVRT_BN one(1);
    KVRT_BN inverse;
    KVRT_modInvBN(inverse, KVRT_BN(m.words[0]), KVRT_shiftLeftBN(one, kWordBits));
    context.modulus = m;
    // Chosen so that its product with the lowest word of m is -1 modulo the word size; only an odd
    // m has such a number.
    context.negatedInverse = 0 - inverse.words[0];
    context.rSquared = KVRT_modBN(KVRT_shiftLeftBN(one, 2 * kWordBits * m.words.size()), m);
    return KVRT_OK;
}

KVRT_BN KVRT_montReduceBN(const KVRT_BN& t, const KVRT_MontContext& context) {
    const KVRT_BN& m = context.modulus;
    const std::size_t size = m.words.size();
    // The extra word on top leaves room for the carries that the loop below passes upwards.
    KVRT_BN::Words buffer(std::max(t.words.size(), 2 * size) + 1);
    std::copy(t.words.begin(), t.words.end(), buffer.begin());

    // Adding multiples of m clears the low words one by one.
    for (std::size_t i = 0; i < size; ++i) {
        // With 4-bit words, m = 7 has the negated inverse 9. For t = 5 the multiplier is 45 mod 16
        // = 13, and 5 + 13 * 7 = 96 ends in a zero word; dropping it leaves 6, which is 5 / 16
        // modulo 7.
        Word carry = MultiplyAddWords(&buffer[i], m.words.data(), size, buffer[i] * context.negatedInverse);
        for (std::size_t above = i + size; carry != 0; ++above) {
            buffer[above] += carry;
            carry = buffer[above] < carry ? 1 : 0;
        }
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    KVRT_BN result(std::move(buffer), t.negative != m.negative);
    if (KVRT_compareBN(result, m) >= 0) {
        KVRT_divBN(nullptr, &result, result, m);
    }
    return result;
}

KVRT_BN KVRT_montMulBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_MontContext& context) {
    return KVRT_montReduceBN(KVRT_mulBN(a, b), context);
}

CoreResult KVRT_modExpBN(KVRT_BN& power, const KVRT_BN& base, const KVRT_BN& exponent, const KVRT_BN& m) {
    KVRT_MontContext context;
    if (const CoreResult result = KVRT_setMontContext(context, m); result != KVRT_OK) {
        return result;
    }
    const KVRT_BN factor = KVRT_montMulBN(Residue(base, m), context.rSquared, context);
    // Reducing the squared radix gives the radix itself, which is 1 in the Montgomery domain. An
    // exponent of zero therefore yields 1 modulo m.
    KVRT_BN product = KVRT_montReduceBN(context.rSquared, context);
    for (std::size_t bit = KVRT_bitLengthBN(exponent); bit-- > 0;) {
        // Bits are read from the top: exponent 5, binary 101, goes from the base to its square,
        // then to its fourth power times the base.
        product = KVRT_montMulBN(product, product, context);
        if (exponent.Bit(bit)) {
            product = KVRT_montMulBN(product, factor, context);
        }
    }
    power = KVRT_montReduceBN(product, context);
    return KVRT_OK;
}

bool IsPositiveBelow(const KVRT_BN& a, const KVRT_BN& limit) {
    // The signed comparison makes a negative limit fail for any positive a.
    return !a.IsZero() && !a.negative && KVRT_compareSignedBN(a, limit) < 0;
}

}  // namespace crypto
