/*
 * Checks the big-number code against GMP on the same operands. Operand draws a number, Gmp
 * converts it, both libraries compute, and the results are compared as GMP values; Ours converts
 * the other way. The generators keep their default seed, so a failing round comes back in the next
 * run. Most of the care goes into signs and rounding, where the two libraries follow different
 * rules.
 */
#include <gmpxx.h>

#include "crypto/Support.h"
#include "crypto/core/Modular.h"
#include "crypto/core/Primes.h"

namespace crypto {
namespace {

// Also checks that the number is trimmed.
mpz_class Gmp(const KVRT_BN& number) {
    EXPECT_EQ(number, KVRT_BN(number.words, number.negative));
    mpz_class value;
    // The -1 means that the least significant word comes first. The import yields no negative
    // values, so the sign is applied afterwards.
    mpz_import(value.get_mpz_t(), number.words.size(), -1, sizeof(KVRT_BN::Word), 0, 0, number.words.data());
    return number.negative ? mpz_class(-value) : value;
}

KVRT_BN Ours(const mpz_class& value) {
    // GMP ignores the sign here and in the export, so it is passed on separately. Zero has size 1
    // but exports no bytes, which leaves the single zero byte of the buffer.
    SecureBytes bytes(mpz_sizeinbase(value.get_mpz_t(), 256));
    mpz_export(bytes.data(), nullptr, 1, 1, 0, 0, value.get_mpz_t());
    return KVRT_BN(KVRT_bytesToBN(bytes).words, value < 0);
}

// Up to `mostWords` words, half of them of the values at which carries and quotient estimates go wrong.
KVRT_BN Operand(std::mt19937& random, std::size_t mostWords, bool withSign) {
    constexpr KVRT_BN::Word kEdges[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    // The count may be 0, which gives the number zero, and a top word of 0 gives the constructor
    // something to trim.
    KVRT_BN::Words words(random() % (mostWords + 1));
    for (KVRT_BN::Word& word : words) {
        word = random() % 2 == 0 ? kEdges[random() % std::size(kEdges)] : random();
    }
    return KVRT_BN(words, withSign && random() % 2 == 0);
}

TEST(BigNumbers, SignedArithmeticAgreesWithGmp) {
    std::mt19937 random;
    // Stops at the first failing round, so that one error does not fill the log.
    for (int round = 0; round < 20000 && !HasFailure(); ++round) {
        const KVRT_BN a = Operand(random, 7, true);
        // Equal operands would hardly come up by chance. They give a difference of zero, a
        // quotient of one and a comparison of 0.
        const KVRT_BN b = round % 50 == 0 ? a : Operand(random, 4, true);
        const mpz_class x = Gmp(a);
        const mpz_class y = Gmp(b);
        const std::size_t shift = random() % 100;
        SCOPED_TRACE(x.get_str(16) + " " + y.get_str(16));
        EXPECT_EQ(Gmp(KVRT_addBN(a, b)), x + y);
        EXPECT_EQ(Gmp(KVRT_subBN(a, b)), x - y);
        EXPECT_EQ(Gmp(KVRT_mulBN(a, b)), x * y);
        EXPECT_EQ(Gmp(KVRT_shiftLeftBN(a, shift)), x << shift);
        // Our shift works on the magnitude, while GMP's rounds down: -5 shifted by 1 is -2 here
        // and would be -3 there.
        EXPECT_EQ(Gmp(KVRT_shiftRightBN(a, shift)), sgn(x) * (abs(x) >> shift));
        EXPECT_EQ(KVRT_compareSignedBN(a, b), sgn(x - y));
        EXPECT_EQ(KVRT_compareBN(a, b), sgn(abs(x) - abs(y)));
        // GMP says that zero has one digit, ours that it has no bits.
        EXPECT_EQ(KVRT_bitLengthBN(a), x == 0 ? 0 : mpz_sizeinbase(x.get_mpz_t(), 2));
        EXPECT_EQ(KVRT_checkCoprimeBN(a, b) == KVRT_OK, gcd(x, y) == 1);

        KVRT_BN quotient = a;
        KVRT_BN remainder = b;
        // The outputs are also the operands, so the division must not write a result before it has
        // finished reading both.
        EXPECT_EQ(KVRT_divBN(&quotient, &remainder, quotient, remainder), y == 0 ? KVRT_ERR_PARAMETER : KVRT_OK);
        if (y != 0) {
            // Both sides round towards zero and give the remainder the sign of x: -7 / 2 is -3
            // with remainder -1.
            EXPECT_EQ(Gmp(quotient), x / y);
            EXPECT_EQ(Gmp(remainder), x % y);
            // Not the usual residue. A number smaller in magnitude than the modulus comes back
            // with its sign, otherwise the remainder of the magnitudes takes the sign of the
            // modulus. Modulo 5, -3 stays -3 but -7 becomes 2.
            EXPECT_EQ(Gmp(KVRT_modBN(a, b)), abs(x) < abs(y) ? x : mpz_class(sgn(y) * (abs(x) % abs(y))));
        }
    }
}

TEST(BigNumbers, ModularArithmeticAgreesWithGmp) {
    std::mt19937 random;
    for (int round = 0; round < 1500 && !HasFailure(); ++round) {
        // Rounds 0, 500 and 1000 go up to 64 words, which is 2048 bits; the others stay short to
        // save time.
        const std::size_t words = round % 500 == 0 ? 64 : 5;
        // Can be two words longer than the modulus operand, so the functions have to cope with
        // input that is not yet reduced.
        const KVRT_BN a = Operand(random, words + 2, false);
        const KVRT_BN b = Operand(random, 3, false);
        // Adding 2 keeps the modulus away from 0 and 1.
        const KVRT_BN m = KVRT_addBN(Operand(random, words, false), KVRT_BN(2));
        const mpz_class x = Gmp(a);
        const mpz_class y = Gmp(b);
        const mpz_class n = Gmp(m);
        SCOPED_TRACE(x.get_str(16) + " " + y.get_str(16) + " " + n.get_str(16));
        EXPECT_EQ(Gmp(KVRT_modAddBN(a, b, m)), (x + y) % n);
        // GMP's remainder can be negative: for y = 1, x = 5 and n = 7 it is -4, and adding n once
        // more gives 3.
        EXPECT_EQ(Gmp(KVRT_modSubBN(b, a, m)), ((y - x) % n + n) % n);
        EXPECT_EQ(Gmp(KVRT_modMulBN(a, b, m)), x * y % n);

        KVRT_BN result;
        mpz_class expected;
        const bool invertible = mpz_invert(expected.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t()) != 0;
        EXPECT_EQ(KVRT_modInvBN(result, a, m), invertible ? KVRT_OK : KVRT_ERR_NO_INVERSE);
        // Without an inverse the result must be zero, and GMP's `expected` is then undefined.
        EXPECT_EQ(Gmp(result), invertible ? expected : 0);

        KVRT_MontContext context;
        // Montgomery arithmetic divides by a power of two, which has no inverse modulo an even
        // number, so an even modulus is refused.
        EXPECT_EQ(KVRT_modExpBN(result, a, b, m), m.IsOdd() ? KVRT_OK : KVRT_ERR_NO_INVERSE);
        // Without a context there is no power to compare. The reduction divides by R = 2^(32 *
        // words) modulo n, so shifting its result left by as many bits has to give y again.
        if (KVRT_setMontContext(context, m) == KVRT_OK) {
            mpz_powm(expected.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t(), n.get_mpz_t());
            EXPECT_EQ(Gmp(result), expected);
            // b is often much shorter than the modulus.
            EXPECT_EQ((Gmp(KVRT_montReduceBN(b, context)) << (32 * m.words.size())) % n, y % n);
        }
    }
    KVRT_BN inverse;
    // A negative number is refused, not first reduced to 4.
    EXPECT_EQ(KVRT_modInvBN(inverse, Ours(-3), KVRT_BN(7)), KVRT_ERR_NEGATIVE);
}

TEST(BigNumbers, PrimalityAgreesWithGmp) {
    // Around zero, the word boundary and a Mersenne prime; then two strong pseudoprimes to many bases.
    const std::pair<mpz_class, int> runs[] = {
        {0, 1000},
        {mpz_class("4294967000"), 600},
        {(mpz_class(1) << 127) - 200, 400},
        {mpz_class("3825123056546413051"), 1},
        {mpz_class("318665857834031151167461"), 1},
    };
    for (const auto& [first, count] : runs) {
        for (mpz_class n = first; n < first + count; ++n) {
            EXPECT_EQ(KVRT_isPrimeBN(Ours(n), 20) == KVRT_OK, mpz_probab_prime_p(n.get_mpz_t(), 30) != 0) << n;
        }
    }
}

TEST(BigNumbers, ConvertToFixedBytesOnlyWhenTheyFit) {
    const KVRT_BN number = KVRT_bytesToBN(Hex("00000000001234"));
    // Filled with 0xFF to show that the leading zeros are really written.
    SecureBytes bytes(4, 0xFF);
    EXPECT_EQ(KVRT_BNToFixedBytes(number, MutableBytes(bytes).first(1)), KVRT_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(KVRT_BNToFixedBytes(number, bytes), KVRT_OK);
    EXPECT_EQ(bytes, Hex("00001234"));
}

TEST(BigNumbers, RandomOnesFillExactlyTheirBits) {
    for (const std::size_t bits : {1, 31, 32, 33, 160}) {
        mpz_class seen;
        for (int draw = 0; draw < 64; ++draw) {
            // Every bit below the width should turn up in some of the 64 draws, and a bit above it
            // would make the union too large.
            seen |= Gmp(KVRT_randomBN(bits));
        }
        EXPECT_EQ(seen, (mpz_class(1) << bits) - 1);
    }
}

}  // namespace
}  // namespace crypto
