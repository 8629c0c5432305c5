// The library's random generator: AES-128 in the manner of ANSI X9.31, under a key drawn once per process.
#pragma once

#include "crypto/core/Aes.h"
#include "crypto/core/CoreResult.h"

namespace crypto {

// The vector V.
using RandomState = AesBlock;

CoreResult KVRT_seedRNG(RandomState& state, AesBlockIn seed);

// Writes `bits` rounded up to whole bytes. Different states may be used from different threads at once.
CoreResult KVRT_generateX931Random(RandomState& state, std::size_t bits, MutableBytes output);
constexpr auto KVRT_generateRNG = &KVRT_generateX931Random;

// The deterministic heart of the generator. Its feedback differs from that of X9.31.
void ExpandRandomState(const AesSchedule& key, const AesBlock& dateVector, RandomState& state, MutableBytes output);

}  // namespace crypto
