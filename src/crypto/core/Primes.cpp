/*
 * Filters cheaply before the costly work. A number of one word gets an exact answer by trial
 * division; a longer one must be odd, share no factor with the table and then survive the
 * requested Miller-Rabin rounds, each with its own random base. The first stage that finds a
 * composite ends the test.
 */
#include "crypto/core/Primes.h"

#include <numeric>

#include "crypto/core/Modular.h"

namespace crypto {
namespace {

// Mostly products of small primes, so that one gcd stands for several divisions.
constexpr std::uint32_t kTrialDivisors[] = {3370213162, 385499687,  2276990377, 3661152369, 4256267299,
                                            4267604331, 3353660405, 2125525169, 3073309843, 4100779607,
                                            2159198907, 883388825,  1149049813, 3930881073, 4031173723,
                                            4283803583, 2603118657, 2238069743, 2018927195};

std::uint32_t KVRT_gcdWord(std::uint32_t a, std::uint32_t b) {
    return std::gcd(a, b);
}

// Reduces n from its top word down, as gcd(n, divisor) equals gcd(divisor, n mod divisor). The
// remainder stays below 2^32, so the shifted value fits in 64 bits. For n = 2^32 + 2 and divisor
// 15 the remainders are 1 and 3, and gcd(15, 3) = 3 reports a shared factor.
bool SharesFactor(const KVRT_BN& n, std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto word = n.words.rbegin(); word != n.words.rend(); ++word) {
        remainder = ((remainder << KVRT_BN::kWordBits) | *word) % divisor;
    }
    return KVRT_gcdWord(divisor, static_cast<std::uint32_t>(remainder)) != 1;
}

bool PassesMillerRabinRound(const KVRT_BN& n) {
    const KVRT_BN minusOne = KVRT_subBN(n, KVRT_BN(1));
    // n must be odd, so n - 1 has at least one factor of two. For n - 1 = 24 the count ends at 3,
    // with the odd part 3.
    std::size_t twos = 1;
    while (!minusOne.Bit(twos)) {
        ++twos;
    }
    KVRT_BN x;
    while (x.IsZero()) {
        x = KVRT_modBN(KVRT_randomBN(KVRT_bitLengthBN(n)), n);
    }
    KVRT_modExpBN(x, x, KVRT_shiftRightBN(minusOne, twos), n);
    if (x.IsOne()) {
        return true;
    }
    // With twos = 3 and odd part 3 this looks at the powers 6 and 12. Reaching 1 without passing n
    // - 1 proves n composite.
    for (std::size_t squarings = 1; squarings < twos && x != minusOne && !x.IsOne(); ++squarings) {
        x = KVRT_modMulBN(x, x, n);
    }
    return x == minusOne;
}

bool IsProbablePrime(const KVRT_BN& n, unsigned rounds) {
    if (n.negative || n.IsZero()) {
        return false;
    }
    // A single word may itself divide an entry of the table.
    if (n.words.size() == 1) {
        return IsPrimeWord(n.words[0]);
    }
    if (!n.IsOdd() || std::any_of(std::begin(kTrialDivisors), std::end(kTrialDivisors),
                                  [&n](std::uint32_t divisor) { return SharesFactor(n, divisor); })) {
        return false;
    }
    for (unsigned round = 0; round < rounds; ++round) {
        if (!PassesMillerRabinRound(n)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsPrimeWord(std::uint32_t n) {
    // Tests divisor^2 <= n without overflow. 0 to 3 skip the loop and are settled by the return.
    for (std::uint32_t divisor = 2; divisor <= n / divisor; ++divisor) {
        if (n % divisor == 0) {
            return false;
        }
    }
    return n >= 2;
}

CoreResult KVRT_isPrimeBN(const KVRT_BN& n, unsigned rounds) {
    return IsProbablePrime(n, rounds) ? KVRT_OK : KVRT_ERR_PARAMETER;
}

}  // namespace crypto
