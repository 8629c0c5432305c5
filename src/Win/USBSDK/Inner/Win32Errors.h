// Win32 errors as USB results and as text for the log.
#pragma once

#include "Cmn/Common/SLogger.h"
#include "Cmn/USBSDK/SUSBResult.h"
#include "platform/Windows.h"

namespace QuorvelFramework::USBSDK::Inner {

SUSBResult Win32ErrorToUSBResult(DWORD error);

// The system's message without its closing full stop and line end; empty when there is none.
SString FormatWin32Error(DWORD error);

// For a format that ends with the error's number and message.
template <class... Args>
void LogWin32Error(SLogLevel level, DWORD error, const SLogFormat& format, const Args&... args) {
    if (kUsbLog.isEnabledFor(level)) {
        kUsbLog.log(level, format, args..., error, FormatWin32Error(error));
    }
}

}  // namespace QuorvelFramework::USBSDK::Inner
