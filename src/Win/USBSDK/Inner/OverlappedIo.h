// Waits for an overlapped request within a time limit.
#pragma once

#include "Cmn/USBSDK/SUSBResult.h"
#include "platform/Windows.h"

namespace QuorvelFramework::USBSDK::Inner {

// Call it straight after the request, whose answer is `started`. A request that takes too long is cancelled and waited
// for, so that its buffer is the caller's again. After a failure the thread's last error tells why.
SUSBResult WaitForOverlappedIo(HANDLE file, bool started, OVERLAPPED& overlapped, DWORD timeoutMs, DWORD& bytes);

}  // namespace QuorvelFramework::USBSDK::Inner
