// The crypto core's build settings; see cmake/Settings.cmake.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

inline constexpr ByteArray<16> kSessionIv = HexBytes(SCOUTWIN_CRYPTO_IV);
inline constexpr ByteArray<16> kKeyStoreFileKey = HexBytes(SCOUTWIN_KEY_STORE_KEY);

}  // namespace crypto
