/*
 * Compresses one 64-byte block into the SHA-1 state: 80 steps in four rounds of 20, each round
 * with its own constant and mixing function.
 */
#include "crypto/core/Sha1.h"

#include <functional>

namespace crypto {
namespace {

constexpr std::size_t kSteps = 80;
constexpr std::size_t kStepsPerRound = 20;
constexpr std::uint32_t kRoundConstants[] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

std::uint32_t Mix(std::size_t round, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (round) {
        case 0:
            return (b & c) | (~b & d);
        case 2:
            return (b & c) | (b & d) | (c & d);
        // Rounds 1 and 3 share the parity function and differ only in their constant.
        default:
            return b ^ c ^ d;
    }
}

}  // namespace

void Sha1Core::Compress(State& state, const std::uint8_t* block) {
    std::array<std::uint32_t, kSteps> w;
    State working = state;
#pragma GCC unroll 80
    for (std::size_t step = 0; step < kSteps; ++step) {
        // The first 16 words come from the block; each later one depends on four earlier words, so
        // all are kept.
        w[step] = step < 16 ? LoadBigEndian<std::uint32_t>(block + 4 * step)
                            : std::rotl(w[step - 3] ^ w[step - 8] ^ w[step - 14] ^ w[step - 16], 1);
        // Copies the old values, as the assignment below overwrites working.
        const auto [a, b, c, d, e] = working;
        const std::size_t round = step / kStepsPerRound;
        working = {std::rotl(a, 5) + Mix(round, b, c, d) + e + kRoundConstants[round] + w[step], a, std::rotl(b, 30), c,
                   d};
    }
    // Adding the incoming state chains the blocks together.
    std::transform(state.begin(), state.end(), working.begin(), state.begin(), std::plus<>());
}

}  // namespace crypto
