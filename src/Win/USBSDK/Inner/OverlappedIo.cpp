#include "Win/USBSDK/Inner/OverlappedIo.h"

#include "Win/USBSDK/Inner/Win32Errors.h"

namespace QuorvelFramework::USBSDK::Inner {

SUSBResult WaitForOverlappedIo(HANDLE file, bool started, OVERLAPPED& overlapped, DWORD timeoutMs, DWORD& bytes) {
    if (started) {
        return SUSBResult::Success;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        return Win32ErrorToUSBResult(GetLastError());
    }
    DWORD outcome = WaitForSingleObject(overlapped.hEvent, timeoutMs);
    const bool timedOut = outcome == WAIT_TIMEOUT;
    if (timedOut) {
        CancelIo(file);
        outcome = WaitForSingleObject(overlapped.hEvent, INFINITE);
    }
    if (outcome != WAIT_OBJECT_0) {
        return Win32ErrorToUSBResult(GetLastError());
    }
    // The request may have completed before the cancel took effect.
    if (GetOverlappedResult(file, &overlapped, &bytes, FALSE)) {
        return SUSBResult::Success;
    }
    const DWORD error = GetLastError();
    return timedOut && error == ERROR_OPERATION_ABORTED ? SUSBResult::Timeout : Win32ErrorToUSBResult(error);
}

}  // namespace QuorvelFramework::USBSDK::Inner
