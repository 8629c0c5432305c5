// Questions to single USB printers and scanners, asked through their Windows drivers without a search. Whatever fails
// gives an empty text or false, and leaves the outputs as they were.
#pragma once

#include <string>
#include <vector>

namespace search {

struct ScannerInfo {
    std::wstring port;  // such as \\.\Usbscan0
    std::wstring vendor;
    std::wstring description;
    std::wstring localName;
    int vid = 0;  // Both stay 0 when the descriptor can't be read.
    int pid = 0;
};

enum class UsbPrinterItem { DeviceId = 0, ExtendedDeviceId = 2, Status = 5 };

class LocalDeviceProbe {
public:
    // The still-image devices on USB.
    static std::vector<ScannerInfo> EnumerateScanners();
    static void GetScannerIds(const std::wstring& port, int& vid, int& pid);

    // Needs the printer for itself: it is empty while another program has the printer open.
    static std::wstring GetUSBPrinterInfo(const std::wstring& devicePath, UsbPrinterItem item);

    static bool GetExtendedDeviceId(std::wstring& out, const std::wstring& devicePath);
    static bool GetExtendedDeviceId(std::wstring& out, const std::wstring& devicePath, unsigned codePage);
    static bool GetDeviceStatus(std::wstring& out, const std::wstring& devicePath);
};

}  // namespace search
