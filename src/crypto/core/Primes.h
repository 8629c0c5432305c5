// The primality test behind RSA keys and DSA parameters.
#pragma once

#include "crypto/core/BigNumber.h"

namespace crypto {

// KVRT_OK for a (probable) prime, else KVRT_ERR_PARAMETER. Trial division, then the given rounds of Miller-Rabin.
CoreResult KVRT_isPrimeBN(const KVRT_BN& n, unsigned rounds);

// Exact.
bool IsPrimeWord(std::uint32_t n);

}  // namespace crypto
