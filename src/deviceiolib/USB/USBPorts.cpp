#include "deviceiolib/USB/USBPorts.h"

#include <iostream>

#include "Cmn/Common/Format.h"
#include "Cmn/DiscoverySDK/SUSBDiscovery.h"
#include "deviceiolib/Texts.h"
#include "platform/RegKey.h"
#include "platform/Text.h"

namespace deviceiolib {

namespace usb = QuorvelFramework::USBSDK;

std::optional<USBPort> SplitPortName(const std::wstring& portName) {
    constexpr size_t kNumberLength = 3;
    if (portName.size() < kNumberLength) {
        return std::nullopt;
    }
    const size_t split = portName.size() - kNumberLength;
    return USBPort{.baseName = portName.substr(0, split), .number = _wtoi(portName.substr(split).c_str())};
}

USBPort GetUSBPortInfo(const std::wstring& devicePath) {
    const std::wstring interfaceClass = devicePath.substr(devicePath.rfind(L'#') + 1);
    const std::wstring path = L"SYSTEM\\ControlSet001\\Control\\DeviceClasses\\" + interfaceClass + L'\\' +
                              ReplaceAll(devicePath, L"\\", L"#") + L"\\#\\Device Parameters";
    USBPort port;
    if (const auto key = platform::RegKey::Open(HKEY_LOCAL_MACHINE, path)) {
        if (const auto number = key->Read(usb::kMiscPortNumber); number && number->data.size() == sizeof(uint32_t)) {
            port.number = static_cast<int32_t>(platform::LoadLittleEndian<uint32_t>(number->data.data()));
        }
        port.baseName = key->ReadText(usb::kMiscBaseName).value_or(L"");
    }
    return port;
}

std::vector<USBPrinterRecord> GetUSBPrinterRecords() {
    std::vector<USBPrinterRecord> records;
    for (const auto& device : QuorvelFramework::DiscoverySDK::SUSBDiscovery().getDevices()) {
        records.push_back({
            .serialNumber = device.getSerialNumber(),
            .manufacturer = device.getManufacturer(),
            .deviceId = device.getDeviceId(),
            .devicePath = device.getDevicePath(),
            .product = device.getProduct(),
            .productId = device.getProductId(),
            .vendorId = device.getVendorId(),
            .serialNumberRead = device.getDeviceEntry().getDescriptorInfo().serialNumberRead,
        });
    }
    if (records.empty()) {
        std::wcout << L"Don't find any printer/fax device." << std::endl;
    }
    return records;
}

std::optional<std::wstring> GetSerialNumberFromPortName(const std::wstring& portName) {
    for (const USBPrinterRecord& printer : GetUSBPrinterRecords()) {
        const USBPort port = GetUSBPortInfo(printer.devicePath);
        if (platform::EqualsNoCase(QuorvelFramework::FormatString(L"%ts%03d", port.baseName, port.number), portName)) {
            return printer.serialNumberRead ? std::optional(printer.serialNumber) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace deviceiolib
