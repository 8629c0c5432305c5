/*
 * Runs DES on 8-byte blocks with lookup tables worked out at compile time, and triple DES as three
 * passes of it. Key setup turns eight key bytes into sixteen round keys and reverses their order
 * for decryption, so a single block routine serves both directions. That routine permutes the
 * block, takes its two 32-bit halves through sixteen rounds and undoes the permutation. A schedule
 * has to be set before a block is passed through it.
 */
#include "crypto/core/Des.h"

#include <bit>

namespace crypto {
namespace {

// The tables of FIPS 46-3. Bits are numbered from 1, most significant first.
constexpr ByteArray<56> kPermutedChoice1 = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                            35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                            46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr ByteArray<48> kPermutedChoice2 = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                            26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                            51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr ByteArray<32> kRoundPermutation = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                             2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// The counts add up to 28, the width of a key half, so after the last round both halves are back
// where they began.
constexpr ByteArray<16> kKeyRotations = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Four rows to a box; a row is its sixteen entries as hexadecimal digits.
constexpr std::uint64_t kSBoxRows[8][4] = {
    {0xE4D12FB83A6C5907, 0x0F74E2D1A6CB9538, 0x41E8D62BFC973A50, 0xFC8249175B3EA06D},
    {0xF18E6B34972DC05A, 0x3D47F28EC01A69B5, 0x0E7BA4D158C6932F, 0xD8A13F42B67C05E9},
    {0xA09E63F51DC7B428, 0xD709346A285ECBF1, 0xD6498F30B12C5AE7, 0x1AD069874FE3B52C},
    {0x7DE3069A1285BC4F, 0xD8B56F03472C1AE9, 0xA690CB7DF13E5284, 0x3F06A1D8945BC72E},
    {0x2C417AB6853FD0E9, 0xEB2C47D150FA3986, 0x421BAD78F9C5630E, 0xB8C71E2D6F09A453},
    {0xC1AF92680D34E75B, 0xAF427C9561DE0B38, 0x9EF528C3704A1DB6, 0x432C95FABE17608D},
    {0x4B2EF08D3C975A61, 0xD0B7491AE35C2F86, 0x14BDC37EAF680592, 0x6BD814A7950FE23C},
    {0xD2846FB1A93E50C7, 0x1FD8A374C56B0E92, 0x7B419CE206ADF358, 0x21E74A8DFC90356B},
};

// Builds the result from its top bit down, one bit for each table entry, so the table's length
// sets the width of the result. With a width of 32, entry 1 takes the value's highest bit (shift
// 31) and entry 32 its lowest (shift 0).
constexpr std::uint64_t Permute(std::uint64_t value, unsigned width, ByteView table) {
    std::uint64_t result = 0;
    for (const std::uint8_t bit : table) {
        result = (result << 1) | ((value >> (width - bit)) & 1);
    }
    return result;
}

// Each S-box combined with the round permutation.
constexpr auto kRoundTables = [] {
    std::array<std::array<std::uint32_t, 64>, 8> tables{};
    for (unsigned box = 0; box < 8; ++box) {
        for (unsigned value = 0; value < 64; ++value) {
            // The outer two of the six bits choose the row, the middle four the column. For box 0
            // and value 37 (100101) that is row 3 and column 2, where the digit is 8; it goes to
            // the top of the word as 0x80000000, and the round permutation moves that bit to
            // 0x00800000.
            const unsigned row = ((value >> 4) & 2) | (value & 1);
            const unsigned column = (value >> 1) & 0xF;
            const std::uint64_t entry = (kSBoxRows[box][row] >> (60 - 4 * column)) & 0xF;
            // The permutation only moves bits, so it can be applied to each box's four bits alone,
            // and the eight results can later be joined with OR.
            tables[box][value] = static_cast<std::uint32_t>(Permute(entry << (28 - 4 * box), 32, kRoundPermutation));
        }
    }
    return tables;
}();

// The initial permutation as five exchanges of bits between the halves; run backwards they are the final one.
struct BitSwap {
    std::size_t shiftedHalf;
    unsigned shift;
    std::uint32_t mask;
};
constexpr std::array<BitSwap, 5> kInitialPermutation = {
    {{0, 4, 0x0F0F0F0F}, {0, 16, 0x0000FFFF}, {1, 2, 0x33333333}, {1, 8, 0x00FF00FF}, {0, 1, 0x55555555}}};

using Halves = std::array<std::uint32_t, 2>;

// Exchanges the masked bits of one half with the bits that lie `shift` places higher in the other,
// by XORing their difference into both. The first entry trades the high four bits of each byte of
// half 0 for the low four of half 1. A second call with the same entry restores both halves.
void Apply(const BitSwap& swap, Halves& halves) {
    const std::uint32_t difference =
        ((halves[swap.shiftedHalf] >> swap.shift) ^ halves[1 - swap.shiftedHalf]) & swap.mask;
    halves[1 - swap.shiftedHalf] ^= difference;
    halves[swap.shiftedHalf] ^= difference << swap.shift;
}

std::uint32_t RoundFunction(std::uint32_t half, const ByteArray<8>& roundKey) {
    std::uint32_t result = 0;
    for (int box = 0; box < 8; ++box) {
        // The rotation does the work of the expansion table: it brings the six bits for this box
        // to the bottom, each group sharing two bits with its neighbour. Box 0 rotates by 5 and
        // gets bits 32, 1, 2, 3, 4, 5; box 7 rotates by 33, which std::rotl treats as 1, and gets
        // bits 28 to 32 and 1.
        result |= kRoundTables[box][(std::rotl(half, 4 * box + 5) & 0x3F) ^ roundKey[box]];
    }
    return result;
}

constexpr unsigned kKeyHalfBits = 28;
constexpr std::uint64_t kKeyHalfMask = (1U << kKeyHalfBits) - 1;

// Rotates left within 28 bits; the mask drops what the shift pushed above them, which would
// otherwise spill into the other half.
std::uint64_t RotateKeyHalf(std::uint64_t half, unsigned count) {
    return ((half << count) | (half >> (kKeyHalfBits - count))) & kKeyHalfMask;
}

}  // namespace

void KVRT_setKeyDES(DesSchedule& schedule, DesBlockIn key, Direction direction) {
    std::uint64_t state = Permute(LoadBigEndian<std::uint64_t>(key.data()), 64, kPermutedChoice1);
    for (std::size_t round = 0; round < kKeyRotations.size(); ++round) {
        // The rotations add up from round to round, so the state is carried on and each round key
        // is picked from the state as it then stands.
        state = (RotateKeyHalf(state >> kKeyHalfBits, kKeyRotations[round]) << kKeyHalfBits) |
                RotateKeyHalf(state & kKeyHalfMask, kKeyRotations[round]);
        const std::uint64_t roundKey = Permute(state, 2 * kKeyHalfBits, kPermutedChoice2);
        for (unsigned box = 0; box < 8; ++box) {
            schedule.roundKeys[round][box] = static_cast<std::uint8_t>((roundKey >> (42 - 6 * box)) & 0x3F);
        }
    }
    if (direction == Direction::Decrypt) {
        // A round is undone by the same round with the same key, so decryption needs nothing but
        // the keys in the opposite order.
        std::reverse(schedule.roundKeys.begin(), schedule.roundKeys.end());
    }
}

// Encryption is encrypt, decrypt, encrypt with parts 0, 1, 2; decryption undoes this from the end,
// with part 2 first and the middle pass encrypting. If all parts are equal, two passes cancel and
// single DES remains.
void KVRT_setKeyTDES(TdesSchedule& schedules, ByteView key, Direction direction) {
    const bool encrypt = direction == Direction::Encrypt;
    const auto part = [key](std::size_t index) {
        // The remainder makes a 16-byte key wrap: index 2 gives 16 % 16 = 0, the first part again,
        // while with 24 bytes it stays 16.
        return key.subspan(index * kDesBlockSize % key.size()).first<kDesBlockSize>();
    };
    KVRT_setKeyDES(schedules[0], part(encrypt ? 0 : 2), direction);
    KVRT_setKeyDES(schedules[1], part(1), encrypt ? Direction::Decrypt : Direction::Encrypt);
    KVRT_setKeyDES(schedules[2], part(encrypt ? 2 : 0), direction);
}

void KVRT_DESCrypt(const DesSchedule& schedule, DesBlockIn input, DesBlockOut output) {
    Halves halves = {LoadBigEndian<std::uint32_t>(input.data()), LoadBigEndian<std::uint32_t>(&input[4])};
    for (const BitSwap& swap : kInitialPermutation) {
        Apply(swap, halves);
    }
    for (const auto& roundKey : schedule.roundKeys) {
        // Both new halves are computed from the old ones before the assignment, so no temporary is
        // needed.
        halves = {halves[1], halves[0] ^ RoundFunction(halves[1], roundKey)};
    }
    // Takes back the exchange of the last round; without it, a run with the reversed keys would
    // not restore the block.
    std::swap(halves[0], halves[1]);
    for (auto swap = kInitialPermutation.rbegin(); swap != kInitialPermutation.rend(); ++swap) {
        Apply(*swap, halves);
    }
    StoreBigEndian(output.data(), halves[0]);
    StoreBigEndian(&output[4], halves[1]);
}

void KVRT_TDESCrypt(const TdesSchedule& schedules, DesBlockIn input, DesBlockOut output) {
    KVRT_DESCrypt(schedules[0], input, output);
    // The later passes work in place, which is possible because a pass reads its whole input
    // before it writes.
    KVRT_DESCrypt(schedules[1], output, output);
    KVRT_DESCrypt(schedules[2], output, output);
}

}  // namespace crypto
