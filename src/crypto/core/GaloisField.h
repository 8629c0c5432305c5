// Arithmetic in GF(2^8), from which the tables of AES, ARIA and SNOW 2.0 are derived at compile time.
#pragma once

#include <bit>

#include "crypto/core/Bytes.h"

namespace crypto {

using SBox = ByteArray<256>;

constexpr unsigned kAesPolynomial = 0x11B;

constexpr std::uint8_t FieldMultiply(unsigned left, unsigned right, unsigned polynomial = kAesPolynomial) {
    unsigned product = 0;
    for (; right != 0; right >>= 1) {
        product ^= (right & 1) * left;
        left = (left << 1) ^ ((left >> 7) * polynomial);
    }
    return static_cast<std::uint8_t>(product);
}

constexpr std::uint8_t FieldPower(unsigned base, unsigned exponent, unsigned polynomial = kAesPolynomial) {
    std::uint8_t power = 1;
    for (; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) {
            power = FieldMultiply(power, base, polynomial);
        }
        base = FieldMultiply(base, base, polynomial);
    }
    return power;
}

// The word whose bytes are those of `factors`, each multiplied by `value`.
constexpr std::uint32_t FieldScale(const ByteArray<4>& factors, unsigned value, unsigned polynomial = kAesPolynomial) {
    std::uint32_t word = 0;
    for (const std::uint8_t factor : factors) {
        word = (word << 8) | FieldMultiply(value, factor, polynomial);
    }
    return word;
}

// A table with one entry for each value of a byte.
template <class Function>
constexpr auto TabulateBytes(Function function) {
    std::array<decltype(function(0U)), 256> table{};
    for (unsigned value = 0; value < table.size(); ++value) {
        table[value] = function(value);
    }
    return table;
}

constexpr SBox InvertSBox(const SBox& box) {
    SBox inverse{};
    for (unsigned value = 0; value < box.size(); ++value) {
        inverse[box[value]] = static_cast<std::uint8_t>(value);
    }
    return inverse;
}

// FIPS 197, 5.1.1: the multiplicative inverse followed by an affine map.
inline constexpr SBox kAesSBox = TabulateBytes([](unsigned value) {
    const std::uint8_t inverse = FieldPower(value, 254);
    return static_cast<std::uint8_t>(inverse ^ std::rotl(inverse, 1) ^ std::rotl(inverse, 2) ^ std::rotl(inverse, 3) ^
                                     std::rotl(inverse, 4) ^ 0x63);
});
inline constexpr SBox kAesInverseSBox = InvertSBox(kAesSBox);

}  // namespace crypto
