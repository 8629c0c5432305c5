// Device files and the control requests that USB printers and scanners answer.
#pragma once

#include <string>

#include "platform/Bytes.h"
#include "platform/Handle.h"

namespace platform {

inline constexpr DWORD kIoctlPrinterGet1284Id = 0x220034;        // Two length bytes, then the identifier.
inline constexpr DWORD kIoctlPrinterVendorGet = 0x22003C;        // Takes the request, then the value, high byte first.
inline constexpr DWORD kIoctlScannerGetDescriptor = 0x80002018;  // Vendor, product, release, language: 16 bits each.

inline constexpr DWORD kReadWriteAccess = GENERIC_READ | GENERIC_WRITE;
inline constexpr DWORD kShareNothing = 0;
inline constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// An empty owner on failure, with the reason in the thread's last error.
FileHandle OpenDeviceFile(const std::wstring& path, DWORD access, DWORD shareMode, DWORD flags = 0);

struct DeviceAnswer {
    DWORD error = ERROR_SUCCESS;
    Bytes bytes;

    explicit operator bool() const { return error == ERROR_SUCCESS; }
};

// Sends a control request and waits for it. The answer has at most `room` bytes, whatever the driver reports.
DeviceAnswer AskDevice(const FileHandle& device, DWORD code, ByteView input, size_t room);

}  // namespace platform
