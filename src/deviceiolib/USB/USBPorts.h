// The printer ports, such as USB001, that the USB printing driver gives to devices, and the printers behind them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace deviceiolib {

struct USBPort {
    std::wstring baseName;
    int32_t number = -1;

    bool operator==(const USBPort&) const = default;
};

struct USBPrinterRecord {
    std::wstring serialNumber;
    std::wstring manufacturer;
    std::wstring deviceId;
    std::wstring devicePath;
    std::wstring product;
    uint16_t productId = 0;
    uint16_t vendorId = 0;
    bool serialNumberRead = true;  // False when the device didn't give the one it has.
};

// What the text that a transport is given stands for.
enum class USBNaming { PortName, SerialNumber };

// The last three characters are the number. Nothing for a shorter name.
std::optional<USBPort> SplitPortName(const std::wstring& portName);

// The port of a printing interface. What can't be read keeps its default.
USBPort GetUSBPortInfo(const std::wstring& devicePath);

std::vector<USBPrinterRecord> GetUSBPrinterRecords();

// Letter case doesn't count. Nothing when no printer is on the port, or when its serial number could not be read:
// either is a read that failed, not a printer without one.
std::optional<std::wstring> GetSerialNumberFromPortName(const std::wstring& portName);

}  // namespace deviceiolib
