/*
 * Generates and stores RSA keys and runs the four operations on them. Encrypting and signing pad
 * first and then exponentiate; decrypting and verifying exponentiate first and then restore the
 * full block length before the padding is examined. The context supplies the key, the modulus
 * length and the scheme, and the scheme decides which operations are allowed and which padding
 * applies. A key must be set or generated before use.
 */
#include "crypto/core/Rsa.h"

#include <optional>

#include "crypto/core/Modular.h"
#include "crypto/core/Primes.h"
#include "crypto/core/RsaPadding.h"

namespace crypto {
namespace {

// The sizes must stay in descending order, because the first one reached wins: 128 bytes give 5
// rounds, 64 bytes 15 and 29 bytes 30. Large random candidates need fewer rounds, as composites
// among them pass a round more rarely.
unsigned MillerRabinRounds(std::size_t modulusBytes) {
    constexpr std::pair<std::size_t, unsigned> kRoundsFromSize[] = {{256, 3}, {128, 5}, {30, 15}};
    constexpr unsigned kRoundsForTinyKeys = 30;
    for (const auto& [size, rounds] : kRoundsFromSize) {
        if (modulusBytes >= size) {
            return rounds;
        }
    }
    return kRoundsForTinyKeys;
}

KVRT_BN DrawOdd(std::size_t bits) {
    KVRT_BN number = KVRT_randomBN(bits);
    number.SetBit(0);
    return number;
}

// Only the top bit is forced, so the modulus may be one bit short.
KVRT_BN DrawPrime(std::size_t modulusBytes) {
    // Half the bits of the modulus. For 128 bytes each prime has 512 bits and is at least 2^511,
    // so the product is at least 2^1022 and has 1023 or 1024 bits.
    const std::size_t bits = 4 * modulusBytes;
    KVRT_BN candidate;
    do {
        candidate = DrawOdd(bits);
        candidate.SetBit(bits - 1);
    } while (KVRT_isPrimeBN(candidate, MillerRabinRounds(modulusBytes)) != KVRT_OK);
    return candidate;
}

// Zero is refused as well, and GenerateKey relies on that to start its search for a random
// exponent.
bool SuitsAsExponent(const KVRT_BN& e, const KVRT_BN& phi) {
    return IsPositiveBelow(e, phi) && KVRT_checkCoprimeBN(e, phi) == KVRT_OK;
}

// Builds the key in a local context and moves it over at the end, so an exception from the random
// source leaves the caller's key as it was. Each pass draws new primes, and the loop ends once d,
// the inverse of e modulo phi, exists.
void GenerateKey(KVRT_RSAContext& context, RsaScheme scheme, const std::optional<KVRT_BN>& givenExponent) {
    const KVRT_BN one(1);
    KVRT_RSAContext key(context.size);
    key.scheme = scheme;
    KVRT_BN phi;
    do {
        const KVRT_BN p = DrawPrime(key.size);
        const KVRT_BN q = DrawPrime(key.size);
        key.n = KVRT_mulBN(p, q);
        phi = KVRT_mulBN(KVRT_subBN(p, one), KVRT_subBN(q, one));
        key.e = givenExponent.value_or(KVRT_BN());
        // A random exponent is redrawn for the same primes. A given one cannot change, so the
        // outer loop replaces the primes instead: e = 3 with p = 7 fails, because p - 1 = 6 is
        // divisible by 3.
        while (!givenExponent && !SuitsAsExponent(key.e, phi)) {
            key.e = DrawOdd(8 * (key.size - 1));
        }
    } while (!SuitsAsExponent(key.e, phi) || KVRT_modInvBN(key.d, key.e, phi) != KVRT_OK);
    context = std::move(key);
}

bool IsCipherScheme(RsaScheme scheme) {
    return scheme == RsaScheme::Pkcs1v15 || scheme == RsaScheme::Oaep || scheme == RsaScheme::None;
}

bool IsSignatureScheme(RsaScheme scheme) {
    return scheme == RsaScheme::Pkcs1v15Sign || scheme == RsaScheme::Pss || scheme == RsaScheme::None;
}

// The length is checked before the scheme, so an input that is too long reports that even under a
// scheme the operation does not take.
CoreResult CheckCall(const KVRT_RSAContext& context, ByteView input, bool (*takesScheme)(RsaScheme)) {
    if (input.size() > context.size) {
        return KVRT_ERR_TOO_LONG;
    }
    return takesScheme(context.scheme) ? KVRT_OK : KVRT_ERR_PARAMETER;
}

// The RSA primitive, with the result in its significant bytes.
CoreResult Exponentiate(const KVRT_RSAContext& context, const KVRT_BN& exponent, ByteView input, SecureBytes& output) {
    // A zero exponent means that this half of the key was not set, as with decryption under a
    // public key.
    if (exponent.IsZero()) {
        return KVRT_ERR_NULL;
    }
    KVRT_BN value = KVRT_bytesToBN(input);
    // The value must be below n, or the reduction would lose information. Without a modulus n is
    // zero, and every nonzero value counts as too long.
    if (!IsPositiveBelow(value, context.n)) {
        return value.IsZero() ? KVRT_ERR_PARAMETER : KVRT_ERR_TOO_LONG;
    }
    const CoreResult result = KVRT_modExpBN(value, value, exponent, context.n);
    if (result == KVRT_OK) {
        output = SignificantBytes(value);
    }
    return result;
}

// Exponentiate drops leading zero bytes, but the padding checks count from fixed positions. An
// OAEP block starts with 00, so under a 128-byte modulus at most 127 bytes come back and are
// filled up to 128 here.
SecureBytes InFullLength(const KVRT_RSAContext& context, ByteView value) {
    return KVRT_BNToBytes(KVRT_bytesToBN(value), context.size);
}

CoreResult PadMessage(const KVRT_RSAContext& context, SecureBytes& output, ByteView input, PaddingMode mode) {
    // Everything but OAEP gets the PKCS #1 v1.5 padding, so the callers keep scheme None away from
    // here.
    const auto pad = context.scheme == RsaScheme::Oaep ? KVRT_padRSAOAEP : KVRT_padRSAPKCS1v15;
    return pad(output, input, mode, context.size);
}

CoreResult PadDigest(const KVRT_RSAContext& context, SecureBytes& encoded, ByteView digest, PaddingMode mode) {
    if (context.scheme == RsaScheme::Pss) {
        // PSS goes by the exact bit length of the modulus, not by its bytes.
        return KVRT_padRSAPSS(encoded, digest, mode, KVRT_bitLengthBN(context.n));
    }
    if (context.scheme == RsaScheme::Pkcs1v15Sign) {
        return KVRT_padRSAPKCS1v15Sign(encoded, digest, mode, context.size);
    }
    // Without padding the digest itself is the block, and after this copy the comparison below
    // holds. When decoding, it compares numbers, so leading zeros do not matter: 00 05 equals 05.
    if (mode == PaddingMode::Encode) {
        encoded = ToSecureBytes(digest);
    }
    return KVRT_bytesToBN(encoded) == KVRT_bytesToBN(digest) ? KVRT_OK : KVRT_ERR_VERIFY;
}

}  // namespace

CoreResult KVRT_setRSAKey(KVRT_RSAContext& context, RsaScheme scheme, ByteView n, ByteView e, ByteView d) {
    if (n.empty()) {
        return KVRT_ERR_NULL;
    }
    // All lengths are checked before the first assignment, so a refused key leaves the context
    // untouched.
    if (std::max({n.size(), e.size(), d.size()}) > context.size) {
        return KVRT_ERR_TOO_LONG;
    }
    context.scheme = scheme;
    context.n = KVRT_bytesToBN(n);
    if (!e.empty()) {
        context.e = KVRT_bytesToBN(e);
    }
    if (!d.empty()) {
        context.d = KVRT_bytesToBN(d);
    }
    return KVRT_OK;
}

CoreResult KVRT_generateRSAKey(KVRT_RSAContext& context, RsaScheme scheme, SecureBytes& n, SecureBytes& e,
                               SecureBytes& d) {
    GenerateKey(context, scheme, std::nullopt);
    n = KVRT_BNToBytes(context.n, context.size);
    e = KVRT_BNToBytes(context.e, context.size);
    d = KVRT_BNToBytes(context.d, context.size);
    return KVRT_OK;
}

CoreResult KVRT_generateRSAKeyWithE(KVRT_RSAContext& context, RsaScheme scheme, ByteView e, SecureBytes& n,
                                    SecureBytes& d) {
    // For these exponents the search for primes would not end.
    const KVRT_BN exponent = KVRT_bytesToBN(e);
    // phi is a product of even numbers, so an even exponent would share the factor 2 with it for
    // any primes.
    if (!exponent.IsOdd()) {
        return KVRT_ERR_PARAMETER;
    }
    // phi is below 2^(8 * size), so an exponent of more bits than that could never be below it.
    if (KVRT_bitLengthBN(exponent) >= 8 * context.size) {
        return KVRT_ERR_TOO_LONG;
    }
    GenerateKey(context, scheme, exponent);
    n = KVRT_BNToBytes(context.n, context.size);
    d = KVRT_BNToBytes(context.d, context.size);
    return KVRT_OK;
}

CoreResult KVRT_encryptRSA(KVRT_RSAContext& context, ByteView input, SecureBytes& output) {
    // Under scheme None this plain copy is what gets encrypted; otherwise the padding replaces it.
    SecureBytes encoded = ToSecureBytes(input);
    CoreResult result = CheckCall(context, input, IsCipherScheme);
    if (result == KVRT_OK && context.scheme != RsaScheme::None) {
        result = PadMessage(context, encoded, input, PaddingMode::Encode);
    }
    return result != KVRT_OK ? result : Exponentiate(context, context.e, encoded, output);
}

CoreResult KVRT_decryptRSA(KVRT_RSAContext& context, ByteView input, SecureBytes& output) {
    SecureBytes encoded;
    CoreResult result = CheckCall(context, input, IsCipherScheme);
    if (result == KVRT_OK) {
        result = Exponentiate(context, context.d, input, encoded);
    }
    if (result == KVRT_OK && context.scheme != RsaScheme::None) {
        // The decoders write the output only on success, so a wrong padding leaves its earlier
        // content in place.
        return PadMessage(context, output, InFullLength(context, encoded), PaddingMode::Decode);
    }
    // Raw plaintext leaves here, and so do earlier failures: encoded is still empty then, which
    // empties the output.
    output = std::move(encoded);
    return result;
}

CoreResult KVRT_signRSA(KVRT_RSAContext& context, ByteView digest, SecureBytes& signature) {
    SecureBytes encoded;
    CoreResult result = CheckCall(context, digest, IsSignatureScheme);
    if (result == KVRT_OK) {
        result = PadDigest(context, encoded, digest, PaddingMode::Encode);
    }
    // The signature is written only when the exponentiation succeeds.
    return result != KVRT_OK ? result : Exponentiate(context, context.d, encoded, signature);
}

CoreResult KVRT_verifyRSA(KVRT_RSAContext& context, ByteView digest, ByteView signature, CoreResult& verdict) {
    // Set first, so that every early return leaves a negative verdict. A signature that is zero or
    // not below the modulus is a completed check with a failed verdict, so the result is still
    // KVRT_OK.
    verdict = KVRT_ERR_VERIFY;
    CoreResult result = CheckCall(context, digest, IsSignatureScheme);
    if (result != KVRT_OK || !IsPositiveBelow(KVRT_bytesToBN(signature), context.n)) {
        return result;
    }
    SecureBytes encoded;
    result = Exponentiate(context, context.e, signature, encoded);
    if (result == KVRT_OK) {
        encoded = InFullLength(context, encoded);
        verdict = PadDigest(context, encoded, digest, PaddingMode::Decode);
    }
    return result;
}

}  // namespace crypto
