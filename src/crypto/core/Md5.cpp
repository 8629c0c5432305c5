/*
 * Implements the MD5 compression step, which mixes one 64-byte block into the four-word state.
 * Compress derives the round, message word, rotation and additive constant from the step number,
 * using small tables and a sine table built on the first call.
 */
#include "crypto/core/Md5.h"

#include <cmath>
#include <functional>

namespace crypto {
namespace {

constexpr unsigned kSteps = 64;
constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Step i of a round takes word (first + stride * i) mod 16 of the block.
constexpr unsigned kFirstWord[4] = {0, 1, 5, 0};
constexpr unsigned kWordStride[4] = {1, 5, 3, 7};

std::array<std::uint32_t, kSteps> MakeSineTable() {
    std::array<std::uint32_t, kSteps> table{};
    for (unsigned step = 0; step < kSteps; ++step) {
        // The sine of a whole number from 1 to 64 is below 1 in size, so the scaled value fits 32
        // bits; the cast drops the fraction.
        table[step] = static_cast<std::uint32_t>(std::ldexp(std::abs(std::sin(step + 1.0)), 32));
    }
    return table;
}

std::uint32_t Mix(unsigned round, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    switch (round) {
        case 0:
            return (b & c) | (~b & d);
        case 1:
            return (b & d) | (c & ~d);
        case 2:
            return b ^ c ^ d;
        default:
            return c ^ (b | ~d);
    }
}

}  // namespace

void Md5Core::Compress(State& state, const std::uint8_t* block) {
    static const auto kSines = MakeSineTable();
    State working = state;
#pragma GCC unroll 64
    for (unsigned step = 0; step < kSteps; ++step) {
        const auto [a, b, c, d] = working;
        const unsigned round = step / 16;
        // The full step number serves, since 16 strides vanish modulo 16: step 17 in round 1 takes
        // word (1 + 5 * 17) mod 16 = 6.
        const std::size_t word = (kFirstWord[round] + kWordStride[round] * step) % 16;
        const std::uint32_t sum =
            a + Mix(round, b, c, d) + kSines[step] + LoadLittleEndian<std::uint32_t>(block + 4 * word);
        working = {d, b + std::rotl(sum, kRotations[round][step % 4]), b, c};
    }
    std::transform(state.begin(), state.end(), working.begin(), state.begin(), std::plus<>());
}

}  // namespace crypto
