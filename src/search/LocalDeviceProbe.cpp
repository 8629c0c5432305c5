#include "search/LocalDeviceProbe.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "platform/Bytes.h"
#include "platform/Com.h"
#include "platform/Handle.h"
#include "platform/Module.h"
#include "platform/Text.h"
#include "search/DeviceText.h"

#include <winioctl.h>

#include <sti.h>
#include <usbprint.h>
#include <usbscan.h>

namespace search {
namespace {

using platform::Bytes;
using platform::ByteView;
using platform::FileHandle;

// The request, then the high and the low byte of its value.
using VendorRequest = std::array<uint8_t, 3>;
constexpr VendorRequest kExtendedIdRequest = {0xE0, 0x01, 0x00};
constexpr VendorRequest kStatusRequest = {0x02, 0x00, 0x00};

constexpr size_t kLongestText = 255;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

FileHandle OpenDevice(const std::wstring& path, DWORD shareMode, DWORD flags) {
    return FileHandle(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareMode, nullptr, OPEN_EXISTING, flags, nullptr));
}

// Empty when the request fails.
Bytes Ask(const FileHandle& device, DWORD code, std::span<uint8_t> input, size_t room) {
    Bytes answer(room);
    DWORD received = 0;
    if (!DeviceIoControl(device.Get(), code, input.data(), input.size(), answer.data(), room, &received, nullptr)) {
        return {};
    }
    answer.resize(std::min<size_t>(received, room));
    return answer;
}

Bytes AskVendor(const std::wstring& devicePath, VendorRequest request) {
    const FileHandle device = OpenDevice(devicePath, kShareAll, FILE_ATTRIBUTE_NORMAL);
    return device ? Ask(device, IOCTL_USBPRINT_VENDOR_GET_COMMAND, request, kLongestText) : Bytes();
}

std::wstring TerminatedText(ByteView bytes, unsigned codePage) {
    const std::string_view text = platform::AsText(bytes).substr(0, kLongestText);
    return platform::Decode(text.substr(0, text.find('\0')), codePage);
}

// Nothing when the printer can't be opened.
std::optional<std::wstring> ReadDeviceId(const std::wstring& devicePath) {
    constexpr size_t kRoom = 4096;
    constexpr size_t kLengthBytes = 2;
    const FileHandle device = OpenDevice(devicePath, 0, 0);
    if (!device) {
        return std::nullopt;
    }
    std::array<uint8_t, 8> input{};
    const Bytes answer = Ask(device, IOCTL_USBPRINT_GET_1284_ID, input, kRoom);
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
    const platform::Library library(LoadLibraryW(L"STI.dll"));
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
    const FileHandle scanner = OpenDevice(port, kShareAll, FILE_FLAG_OVERLAPPED);
    const platform::Handle completed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!scanner || !completed) {
        return;
    }
    OVERLAPPED request{};
    request.hEvent = completed.Get();
    DEVICE_DESCRIPTOR descriptor{};
    DWORD received = 0;
    const bool succeeded =
        DeviceIoControl(scanner.Get(), IOCTL_GET_DEVICE_DESCRIPTOR, &descriptor, sizeof(descriptor), &descriptor,
                        sizeof(descriptor), &received, &request) ||
        (GetLastError() == ERROR_IO_PENDING && GetOverlappedResult(scanner.Get(), &request, &received, TRUE));
    if (succeeded) {
        vid = descriptor.usVendorId;
        pid = descriptor.usProductId;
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
