// The MD4 message digest (RFC 1320), which only the NT hash of a password still needs.
#pragma once

#include "crypto/core/Md5.h"

namespace smb {

// State, start and padding are those of MD5.
struct Md4Core : crypto::Md5Core {
    static void Compress(State& state, const uint8_t* block);
};

using Md4 = crypto::BlockHash<Md4Core>;

}  // namespace smb
