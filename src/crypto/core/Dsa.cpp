/*
 * Makes DSA domain parameters and keys, and signs and verifies with them, all on one context that
 * holds the five numbers. Parameter generation draws a prime q from a hashed seed, then searches
 * from where that seed stopped for a prime p such that q divides p - 1, and starts over with a new
 * q if the search fails. Parameters have to be in the context before a key is made, signing takes
 * the private key from it and verification the public one. Private keys and signature nonces come
 * from the same helper.
 */
#include "crypto/core/Dsa.h"

#include <optional>

#include "crypto/core/Modular.h"
#include "crypto/core/Primes.h"
#include "crypto/core/SecureRandom.h"
#include "crypto/core/Sha1.h"
#include "crypto/core/SignaturePair.h"

namespace crypto {
namespace {

using Seed = Sha1::Digest;

constexpr std::size_t kSubgroupBits = 160;
constexpr std::size_t kSmallestModulusBits = 512;
constexpr std::size_t kModulusStepBits = 64;
constexpr unsigned kLargestSizeIndex = 8;
constexpr unsigned kRoundsForQ = 18;
constexpr unsigned kRoundsForP = 5;
constexpr unsigned kCandidatesPerSeed = 4096;

// Adds one at the first byte of the range and carries towards the last.
template <class Iterator>
void Increment(Iterator first, Iterator last) {
    // The carry goes on as long as a byte wraps from FF to 00; a range full of FF ends as all
    // zeros.
    while (first != last && ++*first == 0) {
        ++first;
    }
}

// Adds to the last four bytes as a little-endian word, and carries from there towards the first byte.
void KVRT_incrementDSASeed(Seed& seed, std::uint32_t value) {
    std::uint8_t* tail = &seed[seed.size() - sizeof(value)];
    const std::uint32_t sum = LoadLittleEndian<std::uint32_t>(tail) + value;
    StoreLittleEndian(tail, sum);
    // An unsigned sum smaller than what was added has wrapped. Adding 8 to FFFFFFFF gives 7, and
    // the carry then enters the byte just before the word.
    if (sum < value) {
        Increment(seed.rbegin() + sizeof(value), seed.rend());
    }
}

// The top bit gives the number its full 160 bits, and the lowest makes it odd, as a prime of that
// size must be.
Seed WithOuterBitsSet(Seed bytes) {
    bytes.front() |= 0x80;
    bytes.back() |= 0x01;
    return bytes;
}

// Leaves the seed where the search for p begins.
KVRT_BN DrawSubgroupOrder(Seed& seed) {
    KVRT_BN q;
    do {
        seed = WithOuterBitsSet(SecureRandomBytes<sizeof(Seed)>());
        Seed u = Sha1::Of(seed);
        Increment(seed.begin(), seed.end());
        // The candidate is the hash of the seed XORed with the hash of the seed plus one. Each
        // failed candidate costs a fresh random seed.
        XorInto(u, Sha1::Of(seed));
        q = KVRT_bytesToBN(WithOuterBitsSet(u));
    } while (KVRT_isPrimeBN(q, kRoundsForQ) != KVRT_OK);
    Increment(seed.begin(), seed.end());
    return q;
}

// The seed is a copy, so its progress is lost on return; after an empty result the caller draws a
// new seed and a new q.
std::optional<KVRT_BN> FindModulus(Seed seed, const KVRT_BN& q, std::size_t bits) {
    const auto lastPiece = static_cast<std::uint32_t>((bits - 1) / kSubgroupBits);
    for (unsigned counter = 0; counter < kCandidatesPerSeed; ++counter) {
        // Whole hashes are gathered and the surplus at the front is dropped. For 1024 bits,
        // lastPiece is 1023 / 160 = 6, so seven pieces make 140 bytes, of which the last 128 are
        // used.
        SecureBytes w((lastPiece + 1) * sizeof(Seed));
        for (std::size_t piece = 0; piece <= lastPiece; ++piece) {
            // Pieces are laid down from the end towards the front, so the first hash becomes the
            // least significant 20 bytes.
            CopyBytes(MutableBytes(w).last((piece + 1) * sizeof(Seed)), Sha1::Of(seed));
            KVRT_incrementDSASeed(seed, lastPiece + 2);
        }
        KVRT_BN x = KVRT_bytesToBN(ByteView(w).last(bits / 8));
        x.SetBit(bits - 1);
        // Subtracting the remainder modulo 2q and adding 1 makes p odd and p - 1 a multiple of q.
        // With q = 11 and x = 100, the remainder by 22 is 12, so p = 89 and p - 1 = 8 * 11.
        KVRT_BN p = KVRT_addBN(KVRT_subBN(x, KVRT_modBN(x, KVRT_shiftLeftBN(q, 1))), KVRT_BN(1));
        // The subtraction can take p below its intended length, so the top bit is tested again,
        // before the costly prime test.
        if (p.Bit(bits - 1) && KVRT_isPrimeBN(p, kRoundsForP) == KVRT_OK) {
            return p;
        }
    }
    return std::nullopt;
}

// The limit is at least 2.
KVRT_BN DrawBelow(const KVRT_BN& limit, std::size_t bits) {
    KVRT_BN number;
    while (!IsPositiveBelow(number, limit)) {
        number = KVRT_randomBN(std::min(bits, KVRT_bitLengthBN(limit)));
    }
    return number;
}

KVRT_BN DrawGenerator(const KVRT_BN& p, const KVRT_BN& q) {
    KVRT_BN cofactor;
    KVRT_divBN(&cofactor, nullptr, KVRT_subBN(p, KVRT_BN(1)), q);
    KVRT_BN g;
    do {
        // Raising to (p - 1) / q leaves a number whose order divides q; as q is prime, any result
        // but 1 has order q exactly. With p = 89, q = 11 and a draw of 2, g is 2^8 mod 89 = 78.
        KVRT_modExpBN(g, DrawBelow(p, KVRT_bitLengthBN(p)), cofactor, p);
    } while (g.IsOne());
    return g;
}

// A private key or a nonce, and the generator raised to it.
CoreResult DrawExponent(const KVRT_DSAContext& context, KVRT_BN& exponent, KVRT_BN& power) {
    // An unset context has a q of zero; neither that nor one leaves a number to draw, and
    // DrawBelow would loop forever.
    if (context.q.IsZero() || context.q.IsOne()) {
        return KVRT_ERR_NULL;
    }
    exponent = DrawBelow(context.q, kSubgroupBits);
    return KVRT_modExpBN(power, context.g, exponent, context.p);
}

SecureBytes InWholeWords(const KVRT_BN& number) {
    return KVRT_BNToBytes(number, number.words.size() * sizeof(KVRT_BN::Word));
}

}  // namespace

CoreResult KVRT_generateDSAParams(KVRT_DSAContext& context, unsigned sizeIndex, SecureBytes& p, SecureBytes& q,
                                  SecureBytes& g) {
    if (sizeIndex > kLargestSizeIndex) {
        return KVRT_ERR_PARAMETER;
    }
    KVRT_BN order;
    std::optional<KVRT_BN> modulus;
    while (!modulus) {
        Seed seed;
        order = DrawSubgroupOrder(seed);
        modulus = FindModulus(seed, order, kSmallestModulusBits + kModulusStepBits * sizeIndex);
    }
    g = InWholeWords(DrawGenerator(*modulus, order));
    p = SignificantBytes(*modulus);
    q = SignificantBytes(order);
    // The context is filled from the bytes handed out, so it holds the same numbers as one set
    // from them later. y and x are not touched, so a key for the new parameters has to follow.
    return KVRT_setDSAParams(context, p, q, g);
}

CoreResult KVRT_setDSAParams(KVRT_DSAContext& context, ByteView p, ByteView q, ByteView g) {
    // All three are checked before the first assignment, so a refused call leaves the context as
    // it was.
    if (p.empty() || q.empty() || g.empty()) {
        return KVRT_ERR_NULL;
    }
    context.p = KVRT_bytesToBN(p);
    context.q = KVRT_bytesToBN(q);
    context.g = KVRT_bytesToBN(g);
    return KVRT_OK;
}

CoreResult KVRT_generateDSAKey(KVRT_DSAContext& context, SecureBytes& y, SecureBytes& x) {
    KVRT_BN privateKey;
    KVRT_BN publicKey;
    if (const CoreResult result = DrawExponent(context, privateKey, publicKey); result != KVRT_OK) {
        return result;
    }
    y = InWholeWords(publicKey);
    x = InWholeWords(privateKey);
    return KVRT_setDSAKey(context, y, x);
}

CoreResult KVRT_setDSAKey(KVRT_DSAContext& context, ByteView y, ByteView x) {
    if (!y.empty()) {
        context.y = KVRT_bytesToBN(y);
    }
    if (!x.empty()) {
        context.x = KVRT_bytesToBN(x);
    }
    return KVRT_OK;
}

CoreResult KVRT_signDSA(KVRT_DSAContext& context, ByteView digest, SecureBytes& signature) {
    // Binding the context leaves a callable that takes just the nonce and its power; std::cref
    // keeps the context from being copied into it.
    return MakeSignaturePair(digest, context.x, context.q, std::bind_front(DrawExponent, std::cref(context)),
                             signature);
}

CoreResult KVRT_verifyDSA(KVRT_DSAContext& context, ByteView digest, ByteView signature, CoreResult& verdict) {
    // The verdict starts as a refusal, so each early return below leaves it so.
    verdict = KVRT_ERR_VERIFY;
    if (signature.size() != kSignaturePairSize) {
        return KVRT_ERR_PARAMETER;
    }
    const SignaturePair pair(signature);
    if (!pair.LiesBelow(context.q)) {
        return KVRT_ERR_ARITHMETIC;
    }
    KVRT_BN u1;
    KVRT_BN u2;
    KVRT_BN generatorPower;
    KVRT_BN keyPower;
    // All three calls run before the loop looks at any result. A braced list is evaluated from
    // left to right, which the two powers rely on, as they need u1 and u2 from the first call.
    for (const CoreResult result :
         {pair.Factors(digest, context.q, u1, u2), KVRT_modExpBN(generatorPower, context.g, u1, context.p),
          KVRT_modExpBN(keyPower, context.y, u2, context.p)}) {
        if (result != KVRT_OK) {
            return result;
        }
    }
    // The product g^u1 * y^u2 is reduced modulo p first and then modulo q, since r is a number
    // below q.
    if (KVRT_modBN(KVRT_modMulBN(generatorPower, keyPower, context.p), context.q) == pair.r) {
        verdict = KVRT_OK;
    }
    return KVRT_OK;
}

}  // namespace crypto
