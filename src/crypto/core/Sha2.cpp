/*
 * Derives the initial states and step constants of SHA-2 from the roots of primes with big-number
 * arithmetic, then runs one compression template for both 32-bit and 64-bit words. A Variant
 * supplies the step count and the distances, and the word type is deduced from the state passed
 * in. The derived tables are constant function-local statics, so each is worked out on first use
 * and shared by all later calls.
 */
#include "crypto/core/Sha2.h"

#include "crypto/core/Primes.h"

namespace crypto {
namespace {

// The first bits of the fractional part of a small prime's square or cube root.
template <class Word>
Word RootFraction(std::uint32_t prime, unsigned degree) {
    constexpr std::size_t kFractionBits = 8 * sizeof(Word);
    // Enough because no root reaches 8: the largest primes used are 53 for square roots (7.28) and
    // 409 for cube roots (7.42).
    constexpr std::size_t kIntegerBits = 3;
    // Scaling the prime by 2^(degree * kFractionBits) scales its root by 2^kFractionBits, so
    // whole-number arithmetic reaches the fraction.
    const KVRT_BN scaled = KVRT_shiftLeftBN(KVRT_BN(prime), degree * kFractionBits);
    KVRT_BN root;
    // Tries the bits from the top and keeps each one whose power still fits, which rounds the root
    // down. For the square root of 2 with 32-bit words this ends at 0x16A09E667, and the word
    // wanted is 0x6A09E667.
    for (std::size_t bit = kFractionBits + kIntegerBits; bit-- > 0;) {
        KVRT_BN candidate = root;
        candidate.SetBit(bit);
        KVRT_BN power = candidate;
        for (unsigned i = 1; i < degree; ++i) {
            power = KVRT_mulBN(power, candidate);
        }
        if (KVRT_compareBN(power, scaled) <= 0) {
            root = candidate;
        }
    }
    return LoadBigEndian<Word>(KVRT_BNToBytes(root, sizeof(Word)).data());
}

// Every constant of SHA-2 is such a fraction, taken over consecutive primes.
template <class Table>
Table RootFractions(unsigned degree, std::uint32_t firstPrime = 2) {
    Table table{};
    std::uint32_t prime = firstPrime;
    for (auto& entry : table) {
        entry = RootFraction<typename Table::value_type>(prime, degree);
        do {
            ++prime;
        } while (!IsPrimeWord(prime));
    }
    return table;
}

constexpr unsigned kSquareRoot = 2;
constexpr unsigned kCubeRoot = 3;
constexpr std::uint32_t kNinthPrime = 23;

using Rotations = std::array<int, 3>;

struct Variant {
    std::size_t steps;
    Rotations sum0, sum1, sigma0, sigma1;
};

constexpr Variant kSha256 = {64, {2, 13, 22}, {6, 11, 25}, {7, 18, 3}, {17, 19, 10}};
constexpr Variant kSha512 = {80, {28, 34, 39}, {14, 18, 41}, {1, 8, 7}, {19, 61, 6}};

template <class Word>
inline Word Sum(Word x, const Rotations& by) {
    return std::rotr(x, by[0]) ^ std::rotr(x, by[1]) ^ std::rotr(x, by[2]);
}

template <class Word>
inline Word Sigma(Word x, const Rotations& by) {
    // The third distance is a plain shift here but a rotation in Sum.
    return std::rotr(x, by[0]) ^ std::rotr(x, by[1]) ^ (x >> by[2]);
}

template <const Variant& kVariant, class Word>
void CompressBlock(std::array<Word, 8>& state, const std::uint8_t* block) {
    using Schedule = std::array<Word, kVariant.steps>;
    static const auto kConstants = RootFractions<Schedule>(kCubeRoot);

    Schedule w;
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = LoadBigEndian<Word>(block + i * sizeof(Word));
    }
    for (std::size_t i = 16; i < w.size(); ++i) {
        w[i] = Sigma(w[i - 2], kVariant.sigma1) + w[i - 7] + Sigma(w[i - 15], kVariant.sigma0) + w[i - 16];
    }
    auto working = state;
#pragma GCC unroll 8
    for (std::size_t i = 0; i < kVariant.steps; ++i) {
        const auto [a, b, c, d, e, f, g, h] = working;
        // The middle term takes the bit of f where e is 1 and the bit of g where e is 0.
        const Word t1 = h + Sum(e, kVariant.sum1) + (g ^ (e & (f ^ g))) + kConstants[i] + w[i];
        // The second term is the majority of a, b and c: for 1, 0, 1 it is 0 ^ (1 & 1) = 1.
        const Word t2 = Sum(a, kVariant.sum0) + (b ^ ((a ^ b) & (b ^ c)));
        working = {t1 + t2, a, b, c, d + t1, e, f, g};
    }
#pragma GCC unroll 8
    // Without this addition of the incoming state, the steps could be run backwards for a known
    // block.
    for (std::size_t i = 0; i < 8; ++i) {
        state[i] += working[i];
    }
}

}  // namespace

Sha256Core::State Sha256Core::InitialState() {
    static const auto kState = RootFractions<State>(kSquareRoot);
    return kState;
}

Sha384Core::State Sha384Core::InitialState() {
    // Starts at 23 and so uses the primes 23 to 53, where SHA-512 uses 2 to 19.
    static const auto kState = RootFractions<State>(kSquareRoot, kNinthPrime);
    return kState;
}

Sha512Core::State Sha512Core::InitialState() {
    static const auto kState = RootFractions<State>(kSquareRoot);
    return kState;
}

void Sha256Core::Compress(State& state, const std::uint8_t* block) {
    CompressBlock<kSha256>(state, block);
}

void Sha512Core::Compress(State& state, const std::uint8_t* block) {
    CompressBlock<kSha512>(state, block);
}

}  // namespace crypto
