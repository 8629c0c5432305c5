#include "crypto/core/Aes.h"

#include "crypto/core/GaloisField.h"

namespace crypto {
namespace {

using State = std::array<std::uint32_t, 4>;

// One table for each row of the state: substitution and column mixing in a single look-up.
using RoundTables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr RoundTables MakeRoundTables(const SBox& box, const ByteArray<4>& mixColumn) {
    RoundTables tables{};
    for (unsigned value = 0; value < box.size(); ++value) {
        const std::uint32_t column = FieldScale(mixColumn, box[value]);
        for (int row = 0; row < 4; ++row) {
            tables[row][value] = std::rotr(column, 8 * row);
        }
    }
    return tables;
}

constexpr RoundTables kEncryptTables = MakeRoundTables(kAesSBox, {2, 1, 1, 3});
constexpr RoundTables kDecryptTables = MakeRoundTables(kAesInverseSBox, {14, 9, 13, 11});

// Both take row 0 from the first word, row 1 from the second, and so on.
inline std::uint32_t Mix(const RoundTables& tables, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                         std::uint32_t d) {
    return tables[0][a >> 24] ^ tables[1][(b >> 16) & 0xFF] ^ tables[2][(c >> 8) & 0xFF] ^ tables[3][d & 0xFF];
}

inline std::uint32_t Substitute(const SBox& box, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (std::uint32_t{box[a >> 24]} << 24) | (std::uint32_t{box[(b >> 16) & 0xFF]} << 16) |
           (std::uint32_t{box[(c >> 8) & 0xFF]} << 8) | box[d & 0xFF];
}

std::uint32_t SubstituteWord(std::uint32_t word) {
    return Substitute(kAesSBox, word, word, word, word);
}

// The two directions differ in their tables and in the way the rows are shifted.
template <const RoundTables& kTables, const SBox& kBox, std::size_t kShift>
void Crypt(const AesSchedule& schedule, AesBlockIn input, AesBlockOut output) {
    const std::uint32_t* key = schedule.words.data();
    State state;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) {
        state[i] = LoadBigEndian<std::uint32_t>(&input[4 * i]) ^ *key++;
    }
    for (int round = 1; round < schedule.rounds; ++round) {
        const State last = state;
#pragma GCC unroll 4
        for (std::size_t i = 0; i < 4; ++i) {
            state[i] = Mix(kTables, last[i], last[(i + kShift) % 4], last[i ^ 2], last[(i + 3 * kShift) % 4]) ^ *key++;
        }
    }
#pragma GCC unroll 4
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t column =
            Substitute(kBox, state[i], state[(i + kShift) % 4], state[i ^ 2], state[(i + 3 * kShift) % 4]);
        StoreBigEndian(&output[4 * i], column ^ *key++);
    }
}

}  // namespace

int KVRT_setEncryptKeyAES(AesSchedule& schedule, ByteView key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
        return 0;
    }
    const std::size_t keyWords = key.size() / 4;
    const std::size_t rounds = keyWords + 6;
    auto& words = schedule.words;
    for (std::size_t i = 0; i < keyWords; ++i) {
        words[i] = LoadBigEndian<std::uint32_t>(&key[4 * i]);
    }
    std::uint32_t roundConstant = 1;
    for (std::size_t i = keyWords; i < 4 * (rounds + 1); ++i) {
        std::uint32_t word = words[i - 1];
        if (i % keyWords == 0) {
            word = SubstituteWord(std::rotl(word, 8)) ^ (roundConstant << 24);
            roundConstant = FieldMultiply(roundConstant, 2);
        } else if (keyWords == 8 && i % keyWords == 4) {
            word = SubstituteWord(word);
        }
        words[i] = words[i - keyWords] ^ word;
    }
    schedule.rounds = static_cast<int>(rounds);
    return schedule.rounds;
}

int KVRT_setDecryptKeyAES(AesSchedule& schedule, ByteView key) {
    AesSchedule forward;
    const int rounds = KVRT_setEncryptKeyAES(forward, key);
    if (rounds == 0) {
        return 0;
    }
    for (int round = 0; round <= rounds; ++round) {
        for (int column = 0; column < 4; ++column) {
            std::uint32_t word = forward.words[4 * (rounds - round) + column];
            if (round != 0 && round != rounds) {
                // The tables begin with the inverse S-box; cancelling it leaves InvMixColumns.
                word = SubstituteWord(word);
                word = Mix(kDecryptTables, word, word, word, word);
            }
            schedule.words[4 * round + column] = word;
        }
    }
    schedule.rounds = rounds;
    return rounds;
}

void KVRT_AESEncrypt(const AesSchedule& schedule, AesBlockIn input, AesBlockOut output) {
    Crypt<kEncryptTables, kAesSBox, 1>(schedule, input, output);
}

void KVRT_AESDecrypt(const AesSchedule& schedule, AesBlockIn input, AesBlockOut output) {
    Crypt<kDecryptTables, kAesInverseSBox, 3>(schedule, input, output);
}

}  // namespace crypto
