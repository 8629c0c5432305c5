#include "search/LocalDeviceProbe.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "Win/USBSDK/Inner/OverlappedIo.h"
#include "platform/Bytes.h"
#include "platform/Com.h"
#include "platform/DeviceFile.h"
#include "platform/Module.h"
#include "platform/Text.h"
#include "search/DeviceText.h"

#include <sti.h>

namespace search {
namespace {

using platform::Bytes;
using platform::ByteView;
using platform::FileHandle;
using platform::kReadWriteAccess;
using platform::kShareReadWrite;
using platform::OpenDeviceFile;
using QuorvelFramework::USBSDK::SUSBResult;
using QuorvelFramework::USBSDK::Inner::WaitForOverlappedIo;

// The request, then the high and the low byte of its value.
using VendorRequest = std::array<uint8_t, 3>;
constexpr VendorRequest kExtendedIdRequest = {0xE0, 0x01, 0x00};
constexpr VendorRequest kStatusRequest = {0x02, 0x00, 0x00};

constexpr size_t kLongestText = 255;

// Ample for a request that reads no more than the device descriptor.
constexpr DWORD kDescriptorTimeoutMs = 1000;

struct ScannerDescriptor {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t release = 0;
    uint16_t language = 0;
};

// Empty when the request fails.
Bytes AskVendor(const std::wstring& devicePath, const VendorRequest& request) {
    const FileHandle device = OpenDeviceFile(devicePath, kReadWriteAccess, kShareReadWrite, FILE_ATTRIBUTE_NORMAL);
    return device ? platform::AskDevice(device, platform::kIoctlPrinterVendorGet, request, kLongestText).bytes
                  : Bytes();
}

std::wstring TerminatedText(ByteView bytes, unsigned codePage) {
    return platform::Decode(platform::UpToFirstZero(bytes).substr(0, kLongestText), codePage);
}

// Nothing when the printer can't be opened.
std::optional<std::wstring> ReadDeviceId(const std::wstring& devicePath) {
    constexpr size_t kRoom = 4096;
    constexpr size_t kLengthBytes = 2;
    const FileHandle device = OpenDeviceFile(devicePath, kReadWriteAccess, platform::kShareNothing);
    if (!device) {
        return std::nullopt;
    }
    const std::array<uint8_t, 8> input{};
    const Bytes answer = platform::AskDevice(device, platform::kIoctlPrinterGet1284Id, input, kRoom).bytes;
    return TerminatedText(ByteView(answer).subspan(std::min(kLengthBytes, answer.size())), CP_THREAD_ACP);
}

void AppendUsbScanners(IStillImageW& service, std::vector<ScannerInfo>& scanners) {
    constexpr DWORD kEveryType = 0;
    DWORD count = 0;
    platform::Unique<HLOCAL, LocalFree> buffer;
    if (FAILED(service.GetDeviceList(kEveryType, 0, &count, buffer.Put())) || !buffer) {
        return;
    }
    for (const auto& device : std::span(static_cast<const STI_DEVICE_INFORMATIONW*>(buffer.Get()), count)) {
        ScannerInfo scanner;
        scanner.port = platform::OrEmpty(device.pszPortName);
        if (scanner.port.find(L"Usbscan") == std::wstring::npos) {
            continue;
        }
        scanner.vendor = platform::OrEmpty(device.pszVendorDescription);
        scanner.description = platform::OrEmpty(device.pszDeviceDescription);
        scanner.localName = platform::OrEmpty(device.pszLocalName);
        LocalDeviceProbe::GetScannerIds(scanner.port, scanner.vid, scanner.pid);
        scanners.push_back(std::move(scanner));
    }
}

}  // namespace

std::vector<ScannerInfo> LocalDeviceProbe::EnumerateScanners() {
    const platform::ComApartment apartment;
    // The service is the system's: a library of its name anywhere else is not.
    const platform::Library library = platform::LoadSystemLibrary(L"STI.dll");
    if (!library) {
        return {};
    }
    const auto create = platform::FindExport<decltype(&StiCreateInstanceW)>(library.Get(), "StiCreateInstanceW");
    platform::ComPtr<IStillImageW> service;
    std::vector<ScannerInfo> scanners;
    if (create != nullptr && SUCCEEDED(create(GetModuleHandleW(nullptr), STI_VERSION, service.Put(), nullptr))) {
        AppendUsbScanners(*service.Get(), scanners);
    }
    return scanners;
}

void LocalDeviceProbe::GetScannerIds(const std::wstring& port, int& vid, int& pid) {
    const FileHandle scanner = OpenDeviceFile(port, kReadWriteAccess, kShareReadWrite, FILE_FLAG_OVERLAPPED);
    const platform::Handle completed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!scanner || !completed) {
        return;
    }
    OVERLAPPED request{};
    request.hEvent = completed.Get();
    ScannerDescriptor descriptor;
    DWORD received = 0;
    const bool started = DeviceIoControl(scanner.Get(), platform::kIoctlScannerGetDescriptor, &descriptor,
                                         sizeof(descriptor), &descriptor, sizeof(descriptor), &received, &request);
    // A driver that never answers would hold up the whole list of scanners, and whoever waits for it.
    const bool succeeded =
        WaitForOverlappedIo(scanner.Get(), started, request, kDescriptorTimeoutMs, received) == SUSBResult::Success;
    if (succeeded) {
        vid = descriptor.vendorId;
        pid = descriptor.productId;
    }
}

std::wstring LocalDeviceProbe::GetUSBPrinterInfo(const std::wstring& devicePath, UsbPrinterItem item) {
    const std::optional<std::wstring> deviceId = ReadDeviceId(devicePath);
    std::wstring text;
    if (!deviceId) {
        return text;
    }
    switch (item) {
        case UsbPrinterItem::DeviceId:
            return *deviceId;
        case UsbPrinterItem::ExtendedDeviceId:
            GetExtendedDeviceId(text, devicePath);
            break;
        case UsbPrinterItem::Status:
            GetDeviceStatus(text, devicePath);
            break;
    }
    return text;
}

bool LocalDeviceProbe::GetExtendedDeviceId(std::wstring& out, const std::wstring& devicePath) {
    return GetExtendedDeviceId(out, devicePath, CP_ACP);
}

bool LocalDeviceProbe::GetExtendedDeviceId(std::wstring& out, const std::wstring& devicePath, unsigned codePage) {
    const Bytes answer = AskVendor(devicePath, kExtendedIdRequest);
    if (answer.empty()) {
        return false;
    }
    out = TerminatedText(answer, codePage);
    return true;
}

bool LocalDeviceProbe::GetDeviceStatus(std::wstring& out, const std::wstring& devicePath) {
    const Bytes answer = AskVendor(devicePath, kStatusRequest);
    if (answer.empty()) {
        return false;
    }
    if (const std::wstring_view status = UsbStatusText(answer.front()); !status.empty()) {
        out = status;
    }
    return true;
}

}  // namespace search
