#include "smbport/netsmb/Md4.h"

#include "platform/Bytes.h"

namespace smb {
namespace {

struct Round {
    uint32_t (*mix)(uint32_t, uint32_t, uint32_t);
    uint32_t constant;
    std::array<int, 4> rotations;
    std::array<uint8_t, 16> words;
};

constexpr Round kRounds[] = {
    {[](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); },
     0,
     {3, 7, 11, 19},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {[](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); },
     0x5A827999,
     {3, 5, 9, 13},
     {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
    {[](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; },
     0x6ED9EBA1,
     {3, 9, 11, 15},
     {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15}},
};

}  // namespace

void Md4Core::Compress(State& state, const uint8_t* block) {
    State working = state;
    for (const Round& round : kRounds) {
        for (size_t step = 0; step < round.words.size(); ++step) {
            const auto [a, b, c, d] = working;
            const auto word = platform::LoadLittleEndian<uint32_t>(block + sizeof(uint32_t) * round.words[step]);
            const uint32_t sum = a + round.mix(b, c, d) + word + round.constant;
            working = {d, std::rotl(sum, round.rotations[step % round.rotations.size()]), b, c};
        }
    }
    std::ranges::transform(state, working, state.begin(), std::plus());
}

}  // namespace smb
