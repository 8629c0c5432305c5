#include "Cmn/USBSDK/Inner/ExtendedDeviceId.h"

#include <array>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/TextConversion.h"
#include "Cmn/USBSDK/Inner/Cmn_Utils.h"
#include "Cmn/USBSDK/SUSBDevice.h"
#include "platform/Bytes.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

constexpr std::uint8_t kRequest = 0xE0;
constexpr std::uint16_t kValue = 0x0100;
constexpr std::size_t kMaxLength = 255;
constexpr std::uint32_t kTimeoutMs = 250;

}  // namespace

SUSBResult FillExtendedDeviceID(SUSBDeviceEntry& entry) {
    if (!HasCommandToken(entry.getDeviceId(), L"EXT")) {
        kUsbDeviceIdLog.warn(L"Extended device ID cmd is not supported by device");
        return SUSBResult::NotSupported;
    }
    SUSBDevice device(entry);
    if (const SUSBResult result = device.open(); result != SUSBResult::Success) {
        kUsbDeviceIdLog.error(L"Cannot open device: %ts", USBResultToString(result));
        return result;
    }
    SUSBDeviceControl control(device);
    if (const SUSBResult result = control.open(); result != SUSBResult::Success) {
        kUsbDeviceIdLog.error(L"Cannot open device control: %ts", USBResultToString(result));
        return result;
    }

    std::array<std::uint8_t, kMaxLength> answer{};
    std::uint16_t transferred = 0;
    const SUSBResult result =
        control.controlTransfer(kVendorRequestType, kRequest, kValue, 0, answer, kTimeoutMs, transferred);
    if (result != SUSBResult::Success) {
        kUsbDeviceIdLog.warn(L"Cannot get external device ID: %ts", USBResultToString(result));
        return result;
    }
    const std::string_view text = platform::AsText(answer);
    SString id;
    MultiByteToWide(id, text.substr(0, text.find('\0')));
    entry.setExtendedDeviceId(std::move(id));
    return result;
}

}  // namespace QuorvelFramework::USBSDK::Inner
