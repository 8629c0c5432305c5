// The result code of the resolver, the sockets and the list of local interfaces.
#pragma once

#include <cstdint>

#include "Cmn/Common/ResultNames.h"

namespace QuorvelFramework::NetSDK {

enum class SNetResult : std::uint32_t { Success, Unknown, Misuse, NotSupported, AddressError, NoConnection, Timeout };

inline const wchar_t* NetResultToString(SNetResult result) {
    static constexpr const wchar_t* kNames[] = {L"SUCCESS",       L"UNKNOWN",       L"MISUSE", L"NOT_SUPPORTED",
                                                L"ADDRESS_ERROR", L"NO_CONNECTION", L"TIMEOUT"};
    return ResultName(kNames, result);
}

}  // namespace QuorvelFramework::NetSDK
