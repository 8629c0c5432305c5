#include "Win/USBSDK/Inner/SUSBDeviceControlImpl.h"

#include <limits>

#include "Cmn/USBSDK/SUSBDevice.h"
#include "Win/USBSDK/Inner/Win32Errors.h"
#include "platform/DeviceFile.h"

namespace QuorvelFramework::USBSDK::Inner {

SUSBResult SUSBDeviceControlImpl::open() {
    return openChannel(L"[ERROR] SUSBDeviceControlImpl::open: cannot create event, error 0x%X: %ts");
}

SUSBResult SUSBDeviceControlImpl::controlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                                  std::uint16_t index, std::span<std::uint8_t> buffer,
                                                  std::uint32_t timeoutMs, std::uint16_t& transferred) {
    transferred = 0;
    if (!isOpen()) {
        return SUSBResult::Misuse;
    }
    if (buffer.empty()) {
        return SUSBResult::Success;
    }
    if (requestType != kVendorRequestType && requestType != kClassRequestType) {
        return SUSBResult::Pipe;
    }
    const DWORD code =
        requestType == kVendorRequestType ? platform::kIoctlPrinterVendorGet : platform::kIoctlPrinterGet1284Id;
    std::uint8_t input[] = {request, HIBYTE(value), LOBYTE(value), HIBYTE(index), LOBYTE(index)};
    const DWORD size = std::min<std::size_t>(buffer.size(), std::numeric_limits<std::uint16_t>::max());
    const Transfer done = transfer(size, timeoutMs, [&](HANDLE file, DWORD* count, OVERLAPPED* overlapped) {
        return DeviceIoControl(file, code, input, sizeof(input), buffer.data(), size, count, overlapped);
    });
    if (done.result != SUSBResult::Success && done.result != SUSBResult::Timeout) {
        LogWin32Error(SLogLevel::Trace, done.error, L"[ERROR] SUSBDeviceControlImpl::controlTransfer: error 0x%X: %ts");
    }
    transferred = static_cast<std::uint16_t>(done.bytes);
    return done.result;
}

}  // namespace QuorvelFramework::USBSDK::Inner
