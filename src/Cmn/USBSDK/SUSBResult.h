// The result of every USB operation.
#pragma once

#include <cstdint>

#include "Cmn/Common/ResultNames.h"

namespace QuorvelFramework::USBSDK {

enum class SUSBResult : std::uint32_t {
    Success = 0,
    Unknown = 1,
    Misuse = 2,
    NotSupported = 3,
    AccessError = 4,
    Timeout = 5,
    NotFound = 6,
    IoError = 7,
    Busy = 8,
    Pipe = 9,
    IoOverflow = 10,
};

inline const wchar_t* USBResultToString(SUSBResult result) {
    static constexpr const wchar_t* kNames[] = {L"SUCCESS",      L"UNKNOWN", L"MISUSE",     L"NOT_SUPPORTED",
                                                L"ACCESS_ERROR", L"TIMEOUT", L"NOT_FOUND",  L"IO_ERROR",
                                                L"BUSY",         L"PIPE",    L"IO_OVERFLOW"};
    return ResultName(kNames, result);
}

}  // namespace QuorvelFramework::USBSDK
