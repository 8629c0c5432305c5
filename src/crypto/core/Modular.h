// Modular arithmetic on big numbers: residues, inverses, Montgomery multiplication and exponentiation.
#pragma once

#include "crypto/core/BigNumber.h"

namespace crypto {

// a itself when |a| < |m| or m is zero; otherwise |a| reduced, with the sign of m.
KVRT_BN KVRT_modBN(const KVRT_BN& a, const KVRT_BN& m);

// For a positive m, the results lie between 0 and m - 1.
KVRT_BN KVRT_modAddBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_BN& m);
KVRT_BN KVRT_modSubBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_BN& m);
KVRT_BN KVRT_modMulBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_BN& m);

// Without an inverse the output is zero and the result KVRT_ERR_NO_INVERSE.
CoreResult KVRT_modInvBN(KVRT_BN& inverse, const KVRT_BN& a, const KVRT_BN& m);

// KVRT_OK when the greatest common divisor is 1, else KVRT_ERR_ARITHMETIC.
CoreResult KVRT_checkCoprimeBN(const KVRT_BN& a, const KVRT_BN& b);

// For one odd modulus, with R = 2^(32 * its word count).
struct KVRT_MontContext {
    KVRT_BN modulus;
    KVRT_BN rSquared;
    KVRT_BN::Word negatedInverse = 0;  // -1 / modulus mod 2^32
};

// An even modulus gives KVRT_ERR_NO_INVERSE, here and in KVRT_modExpBN.
CoreResult KVRT_setMontContext(KVRT_MontContext& context, const KVRT_BN& m);

// t / R and a * b / R modulo the context's modulus.
KVRT_BN KVRT_montReduceBN(const KVRT_BN& t, const KVRT_MontContext& context);
KVRT_BN KVRT_montMulBN(const KVRT_BN& a, const KVRT_BN& b, const KVRT_MontContext& context);

CoreResult KVRT_modExpBN(KVRT_BN& power, const KVRT_BN& base, const KVRT_BN& exponent, const KVRT_BN& m);

// Whether 1 <= a < limit, as private keys, nonces and the halves of a signature must be.
bool IsPositiveBelow(const KVRT_BN& a, const KVRT_BN& limit);

}  // namespace crypto
