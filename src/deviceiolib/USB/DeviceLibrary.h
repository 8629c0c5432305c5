// The entry points of tqdevm.dll, the device maker's library for bulk transfers. Hosts install it beside this library,
// beside their program or in the system folder, and it is loaded from there alone.
#pragma once

#include "platform/Windows.h"

namespace deviceiolib::tqdevm {

inline constexpr wchar_t kFileName[] = L"tqdevm.dll";

// What these mean is the library's business.
inline constexpr DWORD kPlatformNT = 2;
inline constexpr DWORD kPlatformOther = 4;
inline constexpr DWORD kOpenMode = 4;
inline constexpr DWORD kPortLock = 128;

// Each gives non-zero for success. A product is in the system's code page, and null when it is empty.
using DeviceOpen = BOOL __stdcall(DWORD platformCode, DWORD mode, WORD vendorId, WORD productId, const char* product);
using DeviceClose = BOOL __stdcall(DWORD platformCode);
using DeviceRead = BOOL __stdcall(BYTE* buffer, DWORD length, DWORD* count);
using DeviceWrite = BOOL __stdcall(BYTE* buffer, DWORD length, DWORD* count);
using SetDeviceTimeout = BOOL __stdcall(DWORD timeoutMs);
using PortAcquire = BOOL __stdcall(DWORD lock);
using PortRelease = BOOL __stdcall(DWORD lock);

}  // namespace deviceiolib::tqdevm
