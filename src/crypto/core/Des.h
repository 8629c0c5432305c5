// Single blocks of DES (FIPS 46-3) and triple DES (NIST SP 800-67). The direction lies in the key schedule.
#pragma once

#include "crypto/core/Bytes.h"
#include "crypto/core/Direction.h"

namespace crypto {

constexpr std::size_t kDesBlockSize = 8;
using DesBlock = ByteArray<kDesBlockSize>;
using DesBlockIn = std::span<const std::uint8_t, kDesBlockSize>;
using DesBlockOut = std::span<std::uint8_t, kDesBlockSize>;

// Sixteen round keys, each as the eight groups of six bits that meet the S-boxes. They are wiped with the object.
struct DesSchedule {
    ~DesSchedule() { WipeObject(roundKeys); }

    std::array<ByteArray<8>, 16> roundKeys{};
};

// In the order in which a block passes them.
using TdesSchedule = std::array<DesSchedule, 3>;

// Parity bits are ignored and weak keys are taken.
void KVRT_setKeyDES(DesSchedule& schedule, DesBlockIn key, Direction direction);

// The key has 24 bytes, or 16 when the third key is the first.
void KVRT_setKeyTDES(TdesSchedule& schedules, ByteView key, Direction direction);

// Input and output may be the same block.
void KVRT_DESCrypt(const DesSchedule& schedule, DesBlockIn input, DesBlockOut output);
void KVRT_TDESCrypt(const TdesSchedule& schedules, DesBlockIn input, DesBlockOut output);

}  // namespace crypto
