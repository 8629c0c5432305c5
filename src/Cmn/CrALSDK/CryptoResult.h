// The results of the crypto provider's operations, and how the codes of the crypto session API map to them.
#pragma once

#include <cstdint>

#include "crypto/cral/CrALResult.h"

namespace QuorvelFramework::CrALSDK {

enum class SCryptoResult : std::uint32_t { Success, Unknown, Misuse, NotSupported, InvalidParameter };

const wchar_t* CryptoResultToString(SCryptoResult result);
SCryptoResult CrALToCryptoResult(crypto::CrALResult code);
const wchar_t* CrALResultToString(crypto::CrALResult code);

}  // namespace QuorvelFramework::CrALSDK
