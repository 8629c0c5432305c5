#include "crypto/core/Aria.h"

#include "crypto/core/GaloisField.h"

namespace crypto {
namespace {

// An affine map of x^247. Row n of the matrix selects the bits whose parity is bit n of the result.
constexpr SBox kSecondSBox = TabulateBytes([](unsigned value) {
    constexpr ByteArray<8> kMatrix = {0x7A, 0xBC, 0xEB, 0xB9, 0x34, 0x81, 0xBA, 0xCB};
    const unsigned power = FieldPower(value, 247);
    unsigned result = 0xE2;
    for (unsigned bit = 0; bit < kMatrix.size(); ++bit) {
        result ^= (std::popcount(power & kMatrix[bit]) & 1U) << bit;
    }
    return static_cast<std::uint8_t>(result);
});

constexpr std::array<SBox, 4> kSBoxes = {kAesSBox, kSecondSBox, kAesInverseSBox, InvertSBox(kSecondSBox)};

// For each output byte of the diffusion layer, the input bytes that are XORed into it.
constexpr ByteArray<7> kDiffusion[kAriaBlockSize] = {
    {3, 4, 6, 8, 9, 13, 14},  {2, 5, 7, 8, 9, 12, 15},  {1, 4, 6, 10, 11, 12, 15}, {0, 5, 7, 10, 11, 13, 14},
    {0, 2, 5, 8, 11, 14, 15}, {1, 3, 4, 9, 10, 14, 15}, {0, 2, 7, 9, 10, 12, 13},  {1, 3, 6, 8, 11, 12, 13},
    {0, 1, 4, 7, 10, 13, 15}, {0, 1, 5, 6, 11, 12, 14}, {2, 3, 5, 6, 8, 13, 15},   {2, 3, 4, 7, 9, 12, 14},
    {1, 2, 6, 7, 9, 11, 12},  {0, 3, 6, 7, 8, 10, 13},  {0, 3, 4, 5, 9, 11, 14},   {1, 2, 4, 5, 8, 10, 15},
};

// The first 384 bits of the fractional part of 1 / pi.
constexpr AriaBlock kKeyConstants[] = {HexBytes("517cc1b727220a94fe13abe8fa9a6ee0"),
                                       HexBytes("6db14acc9e21c820ff28b1d5ef5de2b0"),
                                       HexBytes("db92371d2126e9700324977504e8c90e")};

// To the right, one for each four round keys.
constexpr std::size_t kKeyRotations[] = {19, 31, 128 - 61, 128 - 31, 128 - 19};

// Rounds are counted from 0. Every other one uses the inverse S-boxes.
AriaBlock Substitute(const AriaBlock& block, const AriaBlock& roundKey, std::size_t round) {
    AriaBlock result;
    for (std::size_t i = 0; i < block.size(); ++i) {
        result[i] = kSBoxes[(i + 2 * round) % kSBoxes.size()][block[i] ^ roundKey[i]];
    }
    return result;
}

AriaBlock Diffuse(const AriaBlock& block) {
    AriaBlock result{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        for (const std::uint8_t source : kDiffusion[i]) {
            result[i] ^= block[source];
        }
    }
    return result;
}

AriaBlock RotateRight(const AriaBlock& block, std::size_t bits) {
    AriaBlock result;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const unsigned pair = (block[(i + block.size() - 1) % block.size()] << 8) | block[i];
        result[(i + bits / 8) % block.size()] = static_cast<std::uint8_t>(pair >> (bits % 8));
    }
    return result;
}

}  // namespace

int KVRT_ARIASetEncryptKey(AriaSchedule& schedule, ByteView key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        return 0;
    }
    const std::size_t sizeClass = (key.size() - kAriaBlockSize) / 8;
    const std::size_t rounds = 12 + 2 * sizeClass;

    // Three Feistel rounds over the two halves of the key.
    std::array<AriaBlock, 4> w{};
    CopyBytes(w[0], key.first(kAriaBlockSize));
    CopyBytes(w[1], key.subspan(kAriaBlockSize));
    for (std::size_t round = 0; round < 3; ++round) {
        if (round != 0) {
            w[round + 1] = w[round - 1];
        }
        XorInto(w[round + 1], Diffuse(Substitute(w[round], kKeyConstants[(sizeClass + round) % 3], round)));
    }
    for (std::size_t i = 0; i <= rounds; ++i) {
        schedule.roundKeys[i] = RotateRight(w[(i + 1) % 4], kKeyRotations[i / 4]);
        XorInto(schedule.roundKeys[i], w[i % 4]);
    }
    WipeObject(w);
    schedule.rounds = static_cast<int>(rounds);
    return schedule.rounds;
}

int KVRT_ARIASetDecryptKey(AriaSchedule& schedule, ByteView key) {
    const int rounds = KVRT_ARIASetEncryptKey(schedule, key);
    if (rounds != 0) {
        const auto first = schedule.roundKeys.begin();
        std::reverse(first, first + rounds + 1);
        std::transform(first + 1, first + rounds, first + 1, Diffuse);
    }
    return rounds;
}

AriaBlock KVRT_ARIACrypt(const AriaSchedule& schedule, AriaBlock block) {
    const auto rounds = static_cast<std::size_t>(schedule.rounds);
    for (std::size_t round = 0; round < rounds; ++round) {
        block = Substitute(block, schedule.roundKeys[round], round);
        if (round + 1 < rounds) {
            block = Diffuse(block);
        }
    }
    XorInto(block, schedule.roundKeys[rounds]);
    return block;
}

}  // namespace crypto
