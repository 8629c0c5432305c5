#include "Win/USBSDK/Inner/SUSBInterfaceImpl.h"

#include "Cmn/Common/SStopwatch.h"
#include "Win/USBSDK/Inner/Win32Errors.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

constexpr std::size_t kMaxRequestSize = 4096;

}  // namespace

SUSBResult SUSBInterfaceImpl::open() {
    return openChannel(L"[ERROR] SUSBInterfaceImpl::open: cannot create event, error 0x%X: %ts");
}

SUSBResult SUSBInterfaceImpl::bulkRead(std::span<std::uint8_t> buffer, std::uint32_t timeoutMs, std::uint32_t& read) {
    read = 0;
    if (!isOpen()) {
        return SUSBResult::Misuse;
    }
    if (buffer.empty()) {
        return SUSBResult::Success;
    }
    const DWORD size = std::min(buffer.size(), kMaxRequestSize);
    const Transfer done = transfer(size, timeoutMs, [&](HANDLE file, DWORD* count, OVERLAPPED* overlapped) {
        return ReadFile(file, buffer.data(), size, count, overlapped);
    });
    read = done.bytes;
    if (done.result == SUSBResult::Timeout) {
        kUsbLog.trace(L"[ERROR] SUSBInterfaceImpl::bulkRead: timed out");
    } else if (done.result != SUSBResult::Success) {
        LogWin32Error(SLogLevel::Trace, done.error, L"[ERROR] SUSBInterfaceImpl::bulkRead: error 0x%X: %ts");
    }
    return done.result;
}

SUSBResult SUSBInterfaceImpl::bulkWrite(std::span<const std::uint8_t> bytes, std::uint32_t timeoutMs,
                                        std::uint32_t& written) {
    written = 0;
    if (!isOpen()) {
        return SUSBResult::Misuse;
    }
    if (bytes.empty()) {
        return SUSBResult::Success;
    }
    const SStopwatch stopwatch;
    std::uint32_t remainingMs = timeoutMs;
    do {
        const DWORD size = std::min(bytes.size() - written, kMaxRequestSize);
        const Transfer done = transfer(size, remainingMs, [&](HANDLE file, DWORD* count, OVERLAPPED* overlapped) {
            return WriteFile(file, &bytes[written], size, count, overlapped);
        });
        written += done.bytes;
        if (done.result == SUSBResult::Timeout) {
            break;
        }
        if (done.result != SUSBResult::Success) {
            LogWin32Error(SLogLevel::Trace, done.error, L"[ERROR] SUSBInterfaceImpl::bulkWrite: error 0x%X: %ts");
            return done.result;
        }
        if (written == bytes.size()) {
            return SUSBResult::Success;
        }
        remainingMs = stopwatch.remainingMs(timeoutMs);
    } while (remainingMs > 0);
    kUsbLog.trace(L"[ERROR] SUSBInterfaceImpl::bulkWrite: timed out");
    return SUSBResult::Timeout;
}

}  // namespace QuorvelFramework::USBSDK::Inner
